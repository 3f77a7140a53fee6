#pragma once

class QString;

// The print module: the print dialog and the printed pages, with Qt's print support, in a
// library of their own beside the program, which loads it the first time it prints (so that
// print support costs nothing at start-up).

// The module's file, in the program's folder. In a folder of its own: a package then holds no
// shared library in a folder the system's library cache looks in.
constexpr const char* kPrintModuleFile = "plugins/libgrimlore_print.so";
// Its one entry point, found by this name.
constexpr const char* kPrintModuleEntryName = "GrimlorePrintWithDialog";
// Asks for a printer and prints `text` in the font `faceName` at `points` (PrintWithDialog).
using PrintModuleEntry = void (*)(const QString& text, const char* faceName, int points);
