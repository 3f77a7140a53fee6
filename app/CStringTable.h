#pragma once

#include <string>

// The program's numbered texts (bytes). A command's text is its long description, a line
// feed, then its short name (the tooltip).
// The text with number `id`; empty when there is none.
std::string LoadString(unsigned id);
// False (and `out` emptied) when there is no text `id`.
bool LoadString(unsigned id, std::string& out);
// Copies at most bufferMax - 1 bytes and a terminating NUL; gives the bytes copied (0 when
// there is no text `id` or no room).
int LoadString(unsigned id, char* buffer, int bufferMax);
