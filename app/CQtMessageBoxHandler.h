#pragma once

#include <QString>

#include "platform/CMessageBoxService.h"

// The real message box: modal over the active window, captioned with the program's title (the
// executable's base name), with OK or Yes and No; the text is shown from its bytes through
// CTextCodec. Closing a Yes/No box any other way answers No.
class CQtMessageBoxHandler : public IMessageBoxHandler {
  public:
    int Show(const std::string& text, unsigned type) override;

    // The executable's base name ("grimlore").
    static QString ProgramTitle();
};
