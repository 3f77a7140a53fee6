#pragma once

#include <vector>

#include "app/AfxWin.h"

// A table of keyboard shortcuts: its number and, for each command, the key that sends it,
// written with the portable key names ("Ctrl+Shift+C", "Shift+F1"). A toolbar takes the keys
// of its buttons from the table with its own number.
struct AcceleratorEntry {
    UINT command;
    const char* key;
};

struct AcceleratorResource {
    UINT id;
    std::vector<AcceleratorEntry> entries;
};

// The table with number `id`, or null when the program has none.
const AcceleratorResource* FindAcceleratorResource(UINT id);
