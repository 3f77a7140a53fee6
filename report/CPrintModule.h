#pragma once

#include <string>

#include "report/PrintModuleEntry.h"

// The print module (PrintModuleEntry.h) of a folder, loaded when this is made and kept loaded
// for the rest of the process. A folder without the module, or a file there that is not one,
// gives no entry and the loader's reason.
class CPrintModule {
  public:
    // `folder` ends with "/".
    explicit CPrintModule(const std::string& folder);

    // The module of the program's own folder, loaded on first use, from the interface thread.
    static const CPrintModule& Program();

    // The entry point; null when the module could not be loaded.
    PrintModuleEntry Entry() const { return m_entry; }
    // Why it could not be, when it could not.
    const std::string& Error() const { return m_error; }

  private:
    PrintModuleEntry m_entry = nullptr;
    std::string m_error;
};
