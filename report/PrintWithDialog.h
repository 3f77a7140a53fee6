#pragma once

class QString;

// Asks for a printer and prints `text` in the font `faceName` at `points`, word-wrapped over
// as many pages as it needs. Cancelling prints nothing.
void PrintWithDialog(const QString& text, const char* faceName, int points);
