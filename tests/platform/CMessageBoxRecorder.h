#pragma once

#include <string>
#include <vector>

#include "platform/CMessageBoxService.h"

// Takes every message box shown while it lives, answering No (or OK), and keeps its text; the
// handler before it is put back afterwards.
class CMessageBoxRecorder : public IMessageBoxHandler {
  public:
    CMessageBoxRecorder() : m_previous(CMessageBoxService::SetHandler(this)) {}
    ~CMessageBoxRecorder() override { CMessageBoxService::SetHandler(m_previous); }
    CMessageBoxRecorder(const CMessageBoxRecorder&) = delete;
    CMessageBoxRecorder& operator=(const CMessageBoxRecorder&) = delete;

    int Show(const std::string& text, unsigned type) override {
        m_texts.push_back(text);
        return type == MB_YESNO ? IDNO : IDOK;
    }

    std::vector<std::string> m_texts;

  private:
    IMessageBoxHandler* m_previous;
};
