#pragma once

#include <string>
#include <vector>

#include "app/CShellOpener.h"

// Installed for its lifetime as the URL opener: keeps what it is handed and opens nothing.
class CRecordingShellOpener : public CShellOpener {
  public:
    CRecordingShellOpener() : m_previous(CShellOpener::SetCurrent(this)) {}
    ~CRecordingShellOpener() override { CShellOpener::SetCurrent(m_previous); }

    bool Open(const std::string& target) override {
        m_opened.push_back(target);
        return true;
    }

    std::vector<std::string> m_opened;

  private:
    CShellOpener* m_previous;
};
