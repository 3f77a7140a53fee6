#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

// The Creature Table dialog: part of a name and a type to show, every creature that has them
// in a table, how many there are. It can be resized; the table takes the room.
const DialogTemplate& DialogTemplate151() {
    using K = DialogControlKind;
    constexpr int kNone = -1;
    constexpr int kClose = 2;
    static const DialogTemplate dialog = {
        IDD_CREATURE_TABLE_DIALOG,
        "Creature Table",
        400,
        240,
        "MS Sans Serif",
        8,
        DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
        0,
        {
            {kNone, K::Static, "&Name contains:", 7, 9, 56, 8, SS_LEFT},
            {IDC_TABLE_TEXT, K::Edit, "", 64, 7, 130, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
            {kNone, K::Static, "T&ype:", 204, 9, 24, 8, SS_LEFT},
            {IDC_TABLE_TYPE, K::ComboBox, nullptr, 230, 7, 120, 150,
             CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
            {IDC_TABLE_GRID, K::Table, nullptr, 7, 25, 386, 180,
             WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, "Creatures"},
            {IDC_TABLE_COUNT, K::Static, "", 7, 209, 200, 8, SS_LEFT | SS_NOPREFIX},
            {IDC_TABLE_SHOW, K::PushButton, "&Show", 286, 220, 50, 14,
             BS_DEFPUSHBUTTON | WS_TABSTOP},
            {kClose, K::PushButton, "Close", 343, 220, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        },
    };
    return dialog;
}
