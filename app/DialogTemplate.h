#pragma once

#include <vector>

#include "app/AfxWin.h"

// A dialog template: the declarative description of a dialog window and its controls, in
// dialog units (see CDialogUnits). Texts are bytes. The templates live in resources/.
enum class DialogControlKind {
    GroupBox,    // titled frame around other controls
    Static,      // text label; "&" marks a mnemonic for the control it labels
    Icon,        // icon label; text is the icon number ("129")
    Edit,        // single-line edit box
    ComboBox,    // drop-down list; cy includes the open list
    PushButton,  // push button
    Progress,    // progress bar
    ListBox,     // list of items, shown in the order they are added
    Table,       // rows of items in columns under a header; the window gives it its model
};

struct DialogControl {
    int id;  // control number; -1 for a control the program never addresses
    DialogControlKind kind;
    const char* text;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;  // WS_..., ES_..., SS_..., BS_..., CBS_... flags
    // Accessible name for a control with no caption label beside it; null to derive it.
    const char* accessibleName = nullptr;
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx;
    int cy;
    const char* fontFace;
    int fontPointSize;
    DWORD style;    // WS_POPUP, WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, DS_MODALFRAME, ...
    DWORD exStyle;  // WS_EX_APPWINDOW
    std::vector<DialogControl> controls;  // in tab (and creation) order
};

// The template with number `id`, or null when the program has none.
const DialogTemplate* FindDialogTemplate(int id);
