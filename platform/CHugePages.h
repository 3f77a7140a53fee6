#pragma once

#include <cstddef>

// Large blocks that are filled at once (a loaded data file's texts and records) are best backed
// by huge pages: a few faults instead of one for every 4 KiB, each of which costs more than
// writing the page.
class CHugePages {
  public:
    // Asks the system to back the whole pages of [data, data + bytes) with huge pages where
    // it can. Does nothing for small blocks or where the system has no such request.
    static void Prefer(const void* data, size_t bytes);
};
