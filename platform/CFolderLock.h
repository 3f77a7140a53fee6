#pragma once

#include <string>

// An exclusive lock on a folder, for one writer at a time among the processes that take it:
// an advisory lock (flock) on the folder's own descriptor, so that no file is made for it.
// Taking it never waits. It is held until Release, the end of the object, or the end of the
// process, however that comes: a lock left by a process that died is no lock. Two objects
// exclude each other also within one process. One thread at a time uses an object; the lock
// may be taken on one thread and released on another.
class CFolderLock {
  public:
    enum class Outcome {
        kHeld,         // this object holds the lock (also when it did already)
        kHeldByOther,  // another holder has it: nothing was changed
        kUnavailable,  // the folder cannot be opened, or its file system keeps no such locks
    };

    CFolderLock() = default;
    ~CFolderLock() { Release(); }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    Outcome Take(const std::string& folder);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
};
