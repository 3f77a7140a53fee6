#include "platform/CFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CFileDescriptor.h"

CFolderLock::Outcome CFolderLock::Take(const std::string& folder) {
    if (IsHeld()) {
        return Outcome::kHeld;
    }
    // Not inherited by the programs the process starts, which would keep it past its end.
    CFileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        return Outcome::kUnavailable;
    }
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return Outcome::kHeldByOther;
        }
        if (errno != EINTR) {
            return Outcome::kUnavailable;
        }
    }
    m_fd = fd.Release();
    return Outcome::kHeld;
}

void CFolderLock::Release() {
    if (m_fd >= 0) {
        ::close(m_fd);  // ends the lock
        m_fd = -1;
    }
}
