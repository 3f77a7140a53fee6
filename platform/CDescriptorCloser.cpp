#include "platform/CDescriptorCloser.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// The descriptor a name of /proc/self/fd stands for; -1 for "." and "..".
int DescriptorOf(const char* name) {
    if (*name == '\0') {
        return -1;
    }
    long number = 0;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9' || number > INT_MAX / 10) {
            return -1;
        }
        number = number * 10 + (*name - '0');
    }
    return number <= INT_MAX ? static_cast<int>(number) : -1;
}

// Closes the descriptors from `first` on that /proc/self/fd lists. A pass that closes any
// reads the list again from its start, until one finds none left to close. False when the
// list cannot be read.
bool CloseListed(int first) {
    const int list = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list < 0) {
        return false;
    }
    alignas(dirent64) char entries[4096];
    for (bool closed = true; closed;) {
        closed = false;
        for (;;) {
            const ssize_t got = ::getdents64(list, entries, sizeof entries);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                ::close(list);
                return false;
            }
            if (got == 0) {
                break;
            }
            for (ssize_t at = 0; at < got;) {
                unsigned short length = 0;
                std::memcpy(&length, entries + at + offsetof(dirent64, d_reclen), sizeof length);
                const int fd = DescriptorOf(entries + at + offsetof(dirent64, d_name));
                if (fd >= first && fd != list) {
                    ::close(fd);
                    closed = true;
                }
                at += length;
            }
        }
        if (closed && ::lseek(list, 0, SEEK_SET) != 0) {
            ::close(list);
            return false;
        }
    }
    ::close(list);
    return true;
}

}  // namespace

CDescriptorCloser::CDescriptorCloser() {
    rlimit limit{};
    m_highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? HighestNumber(limit.rlim_cur) : INT_MAX;
}

int CDescriptorCloser::HighestNumber(rlim_t limit) {
    if (limit == RLIM_INFINITY || limit > static_cast<rlim_t>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(limit) - 1;
}

void CDescriptorCloser::CloseFrom(int first, Method method) const {
    if (method == Method::kCloseRange && ::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) {
        return;
    }
    if (method != Method::kEveryNumber && CloseListed(first)) {
        return;
    }
    // Counting up to INT_MAX itself, where the number cannot go one further.
    for (int fd = first; fd <= m_highest; ++fd) {
        ::close(fd);
        if (fd == INT_MAX) {
            break;
        }
    }
}
