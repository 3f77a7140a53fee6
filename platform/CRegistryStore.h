#pragma once

#include <functional>
#include <string>

#include "platform/CRegFile.h"
#include "platform/Registry.h"

// Where and how the two registry roots are kept: HKEY_LOCAL_MACHINE in system.reg and
// HKEY_CURRENT_USER in user.reg, in the folder $GRIMLORE_REGISTRY_DIR, or else
// $XDG_CONFIG_HOME/grimlore (~/.config/grimlore when that is not set or not an absolute path;
// CEnvironment::ConfigHome).
//
// Readers take the file as it is: it is only ever replaced whole. A change is made under an
// exclusive lock on a lock file beside the .reg file, on the file as it is at that moment, and
// written to a passing file in the same folder that is flushed to disk and renamed over the
// old one; when the .reg file is a symbolic link (into a dotfiles folder, say), the link stays
// and the passing file is written beside the file it leads to and renamed over that. So several
// programs changing the same root at once keep each other's values, and a crash leaves either
// the old file or the new one.
//
// Only their owner may read the files, which may hold passwords: a new file gets the mode
// 0600 whatever the umask, a file written again keeps a mode that lets in no one but its owner
// (0600, 0400) and a wider one is narrowed to 0600. Folders made for them are 0700; one that
// exists keeps its mode. The lock file is never reached through a symbolic link: a change fails
// when one stands in its place.
class CRegistryStore {
  public:
    enum class Root { kLocalMachine, kCurrentUser };

    // The folder of the files, without a final "/"; empty when no folder can be found.
    static std::string Folder();
    // "system.reg" or "user.reg".
    static const char* FileName(Root root);
    // "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
    static const char* RootName(Root root);

    // The root as it is on disk; empty when its file is missing or cannot be read.
    static CRegFile Read(Root root);
    // Runs `change` on the root as it is on disk and, when it gives ERROR_SUCCESS and has
    // altered the root, puts the result in place of the file. Gives the change's result, or
    // an error when the file cannot be read (it is then left alone) or written. The folder is
    // created when missing, with the folders above it.
    static LONG Update(Root root, const std::function<LONG(CRegFile&)>& change);

    // Files larger than this are not read: they are not registry files of this program.
    static constexpr size_t kMaxFileSize = size_t{16} << 20;
};
