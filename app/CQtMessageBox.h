#pragma once

#include <QString>

#include "platform/CMessageBoxService.h"

// The real message box, which the running program puts in place of the message-box service:
// modal over the active window, captioned with the program's title (the executable's base
// name), with OK or Yes and No; the text is shown from its bytes through CTextCodec. Closing a
// Yes/No box any other way answers No.
class CQtMessageBox : public CMessageBoxService {
  public:
    int Show(const std::string& text, unsigned type) override;

    // The executable's base name ("grimlore").
    static QString ProgramTitle();
};
