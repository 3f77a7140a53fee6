#pragma once

#include "platform/CReplaceableService.h"

// Makes the pipes between the program and the processes it starts (CBrowserProcess).
//
// Pipes are made through Current(): the system's unless a test has installed a maker that
// fails, as a process out of descriptors does. Current() is called before a fork, never in
// the forked copy.
class CPipeMaker : public CReplaceableService<CPipeMaker> {
  public:
    // A new pipe, as pipe2(2) with `flags` makes it: its read end in fds[0], its write end in
    // fds[1]. False, with errno set and `fds` untouched, when none can be made.
    virtual bool Make(int (&fds)[2], int flags);
};
