/*
 * Prints the text and answers at once, without waiting for input.
 */
#include "platform/CMessageBoxService.h"

#include <cstdio>

int CMessageBoxService::Show(const std::string& text, unsigned type) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return type == MB_YESNO ? IDNO : IDOK;
}
