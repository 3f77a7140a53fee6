#include "platform/CFileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool CFileDescriptor::Close() {
    if (m_fd < 0) {
        return true;
    }
    const int saved = errno;
    const bool closed = ::close(m_fd) == 0;
    if (closed) {
        errno = saved;
    }
    // Forgotten even when close failed: Linux has freed the number by then, and closing it again
    // could hit a file opened since.
    m_fd = -1;
    return closed;
}

bool CFileDescriptor::WriteAll(const char* data, size_t size) const {
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // A write may take only part of the data.
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool CFileDescriptor::SyncFolder(const std::string& folder) {
    CFileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.IsOpen() && ::fsync(dir.Get()) == 0;
}
