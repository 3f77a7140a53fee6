#pragma once

#include <vector>

#include "app/AfxWin.h"

// A toolbar description: its number, the button size in pixels and the button numbers in
// order, 0 standing for a separator. The images are the toolbar artwork, one per button.
struct ToolBarResource {
    UINT id;
    int buttonWidth;
    int buttonHeight;
    std::vector<UINT> items;
};

// The toolbar description with number `id`, or null when the program has none.
const ToolBarResource* FindToolBarResource(UINT id);
