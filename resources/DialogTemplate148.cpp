#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

// The choose-file dialog of the Revert and Original commands; caption and prompt are set
// when it opens.
const DialogTemplate& DialogTemplate148() {
    using K = DialogControlKind;
    constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
    static const DialogTemplate dialog = {
        IDD_CHOOSE_FILE_DIALOG,
        "<fill me in>",
        182,
        42,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        {
            {2, K::PushButton, "Cancel", 125, 22, 50, 14, kButton},
            {IDC_FAUNA_FILE, K::PushButton, "&fauna.csv", 7, 22, 50, 14, kButton},
            {IDC_MONSTERS_FILE, K::PushButton, "&monsters.csv", 66, 22, 50, 14, kButton},
            {IDC_CHOOSE_PROMPT, K::Static, "<fill me in>", 7, 7, 168, 8, SS_LEFT},
        },
    };
    return dialog;
}
