#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/CMessageBoxService.h"

// Takes the place of the message box while it lives. Keeps every box shown, its text and
// buttons; answers a Yes/No box from a script of answers, No once the script has run out, and
// an OK box with OK.
class CScriptedMessageBox : public CMessageBoxService {
  public:
    using Box = std::pair<std::string, unsigned>;  // text and buttons

    int Show(const std::string& text, unsigned type) override {
        m_shown.emplace_back(text, type);
        if (type != MB_YESNO) {
            return IDOK;
        }
        if (m_answers.empty()) {
            return IDNO;
        }
        const int answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }

    // Forgets the boxes shown and the answers left.
    void Clear() {
        m_shown.clear();
        m_answers.clear();
    }

    std::vector<int> m_answers;  // IDYES or IDNO, the next first
    std::vector<Box> m_shown;

  private:
    CScopedReplacement m_installed{*this};
};
