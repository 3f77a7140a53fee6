#include "resources/DialogTemplates.h"

// The choose-file dialog of the Revert and Original commands; caption and prompt are set
// when it opens.
const DialogTemplate& DialogTemplate148() {
    using K = DialogControlKind;
    constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
    static const DialogTemplate dialog = {
        148,
        "<fill me in>",
        182,
        42,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        {
            {2, K::PushButton, "Cancel", 125, 22, 50, 14, kButton},
            {1073, K::PushButton, "&fauna.csv", 7, 22, 50, 14, kButton},
            {1074, K::PushButton, "&monsters.csv", 66, 22, 50, 14, kButton},
            {1075, K::Static, "<fill me in>", 7, 7, 168, 8, SS_LEFT},
        },
    };
    return dialog;
}
