// The print module's entry point (PrintModuleEntry.h), which the program finds by name.
#include <QString>
#include <type_traits>

#include "report/PrintModuleEntry.h"
#include "report/PrintWithDialog.h"

extern "C" __attribute__((visibility("default"))) void GrimlorePrintWithDialog(const QString& text,
                                                                               const char* faceName,
                                                                               int points) {
    PrintWithDialog(text, faceName, points);
}

// The entry point has the type the program calls it by.
static_assert(std::is_same_v<decltype(&GrimlorePrintWithDialog), PrintModuleEntry>);
