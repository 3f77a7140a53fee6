#pragma once

#include <cstddef>

// Asks for a printer and prints `length` characters of `text` in the font `faceName` at
// `points`, word-wrapped over as many pages as it needs. Cancelling prints nothing.
void PrintText(const char* text, size_t length, const char* faceName, int points);
