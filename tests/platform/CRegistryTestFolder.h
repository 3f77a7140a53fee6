#pragma once

#include <string>

#include "tests/platform/CScopedEnvironment.h"
#include "tests/platform/CTemporaryFolder.h"

// A fresh registry for one test: GRIMLORE_REGISTRY_DIR names this temporary folder while the
// object lives, and is put back as it was afterwards.
class CRegistryTestFolder : public CTemporaryFolder {
  public:
    // system.reg holds HKEY_LOCAL_MACHINE, user.reg HKEY_CURRENT_USER.
    void WriteSystem(const std::string& text) const { Write("system.reg", text); }
    void WriteUser(const std::string& text) const { Write("user.reg", text); }
    std::string System() const { return Read("system.reg").value_or("(no system.reg)"); }

  private:
    CScopedEnvironment m_folder{"GRIMLORE_REGISTRY_DIR", Path()};
};
