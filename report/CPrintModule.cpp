#include "report/CPrintModule.h"

#include <dlfcn.h>

#include "platform/CModuleFileName.h"

CPrintModule::CPrintModule(const std::string& folder) {
    const std::string path = folder + kPrintModuleFile;
    // Every symbol is bound now, so that a module that does not fit fails here, not later.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        m_error = reason != nullptr ? reason : path;
        return;
    }
    m_entry = reinterpret_cast<PrintModuleEntry>(::dlsym(library, kPrintModuleEntryName));
    if (m_entry == nullptr) {
        m_error = path + ": no " + kPrintModuleEntryName;
        ::dlclose(library);
    }
}

const CPrintModule& CPrintModule::Program() {
    static const CPrintModule module(CModuleFileName::Folder().value_or(std::string()));
    return module;
}
