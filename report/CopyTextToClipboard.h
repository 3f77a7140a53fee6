#pragma once

class QWidget;

// Puts `text` (zero-terminated, single-byte) on the system clipboard as plain text. True when
// the text was placed.
bool CopyTextToClipboard(const char* text, QWidget* owner);
