#pragma once

#include <string>
#include <vector>

#include "app/CShellOpener.h"

// Installed for its lifetime as the URL opener: keeps what it is handed and opens nothing.
class CRecordingShellOpener : public CShellOpener {
  public:
    bool Open(const std::string& target) override {
        m_opened.push_back(target);
        return true;
    }

    std::vector<std::string> m_opened;

  private:
    CScopedReplacement m_installed{*this};
};
