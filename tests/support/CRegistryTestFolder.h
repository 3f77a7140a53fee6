#pragma once

#include <string>

#include "tests/support/CScopedEnvironmentVariable.h"
#include "tests/support/CTemporaryFolder.h"

// A fresh registry for one test: GRIMLORE_REGISTRY_DIR names this temporary folder while the
// object lives, and is put back as it was afterwards.
class CRegistryTestFolder : public CTemporaryFolder {
  public:
    // system.reg holds HKEY_LOCAL_MACHINE, user.reg HKEY_CURRENT_USER.
    void WriteSystem(const std::string& text) const { Write("system.reg", text); }
    void WriteUser(const std::string& text) const { Write("user.reg", text); }
    std::string System() const { return Read("system.reg").value_or("(no system.reg)"); }

    // A system.reg that stores `folder` as the data folder, and nothing else.
    static std::string DataFolderEntry(const std::string& folder) {
        return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Tallowick\\Grimlore]\n"
               "\"DataFilePath\"=\"" +
               folder + "\"\n";
    }
    void StoreDataFolder(const std::string& folder) const { WriteSystem(DataFolderEntry(folder)); }

  private:
    CScopedEnvironmentVariable m_variable{"GRIMLORE_REGISTRY_DIR", Path()};
};
