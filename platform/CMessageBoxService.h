#pragma once

#include <string>

#include "platform/CReplaceableService.h"

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Message boxes, as the program's code sees them: a text and its buttons in, the button
// pressed out.
//
// The program shows them through Current() (AfxMessageBox). The real service, all that a
// program without a user interface has, writes the text to standard error and answers No (or
// OK). The running program replaces it with a real modal box (caption: the executable's base
// name) and tests with scripted ones.
class CMessageBoxService : public CReplaceableService<CMessageBoxService> {
  public:
    // Shows `text` with the buttons of `type` (MB_OK or MB_YESNO); gives the button pressed.
    virtual int Show(const std::string& text, unsigned type);
};

// The framework's message box.
inline int AfxMessageBox(const std::string& text, unsigned type = MB_OK) {
    return CMessageBoxService::Current().Show(text, type);
}
