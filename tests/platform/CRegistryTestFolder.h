#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/platform/CTemporaryFolder.h"

// A fresh registry for one test: GRIMLORE_REGISTRY_DIR names this temporary folder while the
// object lives, and is put back as it was afterwards.
class CRegistryTestFolder : public CTemporaryFolder {
  public:
    CRegistryTestFolder() {
        if (const char* old = ::getenv("GRIMLORE_REGISTRY_DIR")) {
            m_old = old;
        }
        ::setenv("GRIMLORE_REGISTRY_DIR", Path().c_str(), 1);
    }
    ~CRegistryTestFolder() {
        if (m_old) {
            ::setenv("GRIMLORE_REGISTRY_DIR", m_old->c_str(), 1);
        } else {
            ::unsetenv("GRIMLORE_REGISTRY_DIR");
        }
    }

    // system.reg holds HKEY_LOCAL_MACHINE, user.reg HKEY_CURRENT_USER.
    void WriteSystem(const std::string& text) const { Write("system.reg", text); }
    void WriteUser(const std::string& text) const { Write("user.reg", text); }
    std::string System() const { return Read("system.reg").value_or("(no system.reg)"); }

  private:
    std::optional<std::string> m_old;
};
