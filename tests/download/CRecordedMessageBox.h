#pragma once

#include <string>
#include <vector>

#include "platform/CMessageBoxService.h"

// Keeps the text of every message box and answers OK, or No where it asks a question.
class CRecordedMessageBox : public IMessageBoxHandler {
  public:
    int Show(const std::string& text, unsigned type) override {
        m_shown.push_back(text);
        return type == MB_YESNO ? IDNO : IDOK;
    }
    std::vector<std::string> m_shown;
};
