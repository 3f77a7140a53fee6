#include "platform/CMessageBoxService.h"

#include <cstdio>

namespace {
IMessageBoxHandler* g_handler = nullptr;
}

IMessageBoxHandler* CMessageBoxService::SetHandler(IMessageBoxHandler* handler) {
    IMessageBoxHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

int CMessageBoxService::Show(const std::string& text, unsigned type) {
    if (g_handler != nullptr) {
        return g_handler->Show(text, type);
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    return type == MB_YESNO ? IDNO : IDOK;
}
