#pragma once

#include <string>

#include "platform/CReplaceableService.h"

// Opens a URL or a "mailto:" link with the desktop's handler for it (the browser, the mail
// program), as the shell's "open" does.
//
// The program opens through Current(): the desktop's handlers unless a test has installed a
// replacement that records what it is given.
class CShellOpener : public CReplaceableService<CShellOpener> {
  public:
    // Opens `target`, given as bytes of an encoded URL. Only a whole URL that names no local
    // file is opened: a command word, a path or a "file:" URL opens nothing, so no text is ever
    // run as a program. False when nothing was opened.
    virtual bool Open(const std::string& target);
};
