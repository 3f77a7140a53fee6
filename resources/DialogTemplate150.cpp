/*
 * Builds the layout of the Find Creature dialog once, on the first call, and hands each caller a
 * reference to that same constant object. FindDialogTemplate passes on its address for
 * IDD_FIND_CREATURE_DIALOG.
 */
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

// The Find Creature dialog: part of a name, the creatures whose names hold it, how many did.
const DialogTemplate& DialogTemplate150() {
    using K = DialogControlKind;
    // Both captions carry this id, so it cannot tell one from the other.
    constexpr int kNone = -1;
    // The value of IDCANCEL in Windows, also the id of the Cancel button in DialogTemplate148.
    constexpr int kClose = 2;
    static const DialogTemplate dialog = {
        IDD_FIND_CREATURE_DIALOG,
        "Find Creature",
        250,
        170,
        "MS Sans Serif",
        8,
        DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        {
            {kNone, K::Static, "&Name contains:", 7, 9, 60, 8, SS_LEFT},
            {IDC_FIND_TEXT, K::Edit, "", 70, 7, 173, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
            {kNone, K::Static, "&Creatures:", 7, 25, 60, 8, SS_LEFT},
            {IDC_FIND_LIST, K::ListBox, nullptr, 70, 23, 173, 104,
             WS_BORDER | WS_VSCROLL | WS_TABSTOP},
            {IDC_FIND_COUNT, K::Static, "", 70, 131, 173, 8, SS_LEFT | SS_NOPREFIX},
            {IDC_FIND_SHOW, K::PushButton, "&Show", 136, 149, 50, 14,
             BS_DEFPUSHBUTTON | WS_TABSTOP},
            {kClose, K::PushButton, "Close", 193, 149, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        },
    };
    return dialog;
}
