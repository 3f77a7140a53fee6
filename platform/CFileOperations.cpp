#include "platform/CFileOperations.h"

#include "platform/CFileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool CopyContents(int in, const CFileDescriptor& out) {
    std::vector<char> buffer(size_t{1} << 16);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!out.WriteAll(buffer.data(), static_cast<size_t>(got))) {
            return false;
        }
    }
}

// Whether `path` leads to a folder; errno says why not.
bool IsFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Whether `info` is that of a regular file known by no other name.
bool IsSoleRegularFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

// Opens the sole regular file `path` for writing and empties it, after checking that what
// was opened is the file `seen` describes: a name taken over meanwhile is refused. -1 on
// failure, errno telling why.
int OpenSeenFileEmptied(const std::string& path, const struct stat& seen) {
    // Not following a link, and not waiting for a pipe's reader nor taking a terminal.
    CFileDescriptor fd(
        ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd.Get(), &opened) != 0) {
        return -1;
    }
    if (!IsSoleRegularFile(opened) || opened.st_dev != seen.st_dev ||
        opened.st_ino != seen.st_ino) {
        errno = EEXIST;
        return -1;
    }
    if (::ftruncate(fd.Get(), 0) != 0) {
        return -1;
    }
    return fd.Release();
}

// Removes the name `path` itself: a link, not what it leads to; a folder only when empty.
bool RemoveName(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || (errno == EISDIR && ::rmdir(path.c_str()) == 0);
}

}  // namespace

std::string CFileOperations::FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool CFileOperations::Fail() {
    m_lastError = errno;
    return false;
}

bool CFileOperations::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || Fail();
}

bool CFileOperations::Rename(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        return RenameByLink(from, to);
    }
    return Fail();
}

bool CFileOperations::RenameByLink(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) {
        return Fail();
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());  // back to the one name it had
        errno = error;
        return Fail();
    }
    return true;
}

bool CFileOperations::Replace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 || Fail();
}

bool CFileOperations::Link(const std::string& existing, const std::string& name) {
    return ::link(existing.c_str(), name.c_str()) == 0 || Fail();
}

bool CFileOperations::GivesNoSecondNames(int error) {
    // EPERM: "does not support the creation of hard links" (FAT and many network and FUSE
    // file systems); the others where a file system says plainly that it cannot.
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

bool CFileOperations::Copy(const std::string& from, const std::string& to) {
    // Non-blocking, so that a pipe without a writer is refused below instead of waited on.
    CFileDescriptor in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.IsOpen()) {
        return Fail();
    }
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0) {
        return Fail();
    }
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return Fail();
    }

    const std::string folder = FolderOf(to);
    std::string pattern = folder + ".grimlore-copy-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    CFileDescriptor out(::mkostemp(name.data(), O_CLOEXEC));
    if (!out.IsOpen()) {
        return Fail();
    }
    const std::string passing(name.data());
    const bool written = CopyContents(in.Get(), out) &&
                         ::fchmod(out.Get(), info.st_mode & 0777) == 0 && ::fsync(out.Get()) == 0 &&
                         out.Close();
    // A failed rename has set the last error itself; a failed write leaves it in errno.
    if (!written || !Replace(passing, to)) {
        const int error = written ? LastError() : errno;
        out.Close();
        ::unlink(passing.c_str());
        SetLastError(error);
        return false;
    }
    SyncFolder(folder);  // the copy is in place either way: a failure here changes nothing
    return true;
}

std::FILE* CFileOperations::CreateOwnFile(const std::string& path) {
    constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any file the program writes
    struct stat seen {};
    const bool exists = ::lstat(path.c_str(), &seen) == 0;
    if (!exists && errno != ENOENT) {
        Fail();
        return nullptr;
    }
    int fd = -1;
    if (exists && IsSoleRegularFile(seen)) {
        fd = OpenSeenFileEmptied(path, seen);
    } else if (!exists || RemoveName(path)) {
        // Exclusive: whatever takes the name meanwhile is left alone, never written.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    kNewFileMode);
    }
    if (fd < 0) {
        Fail();
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        Fail();
        ::close(fd);
    }
    return file;
}

bool CFileOperations::FlushAndClose(std::FILE* file) {
    bool onDisk = std::fflush(file) == 0 || Fail();
    onDisk = onDisk && (::fsync(::fileno(file)) == 0 || Fail());
    // Closed whatever came before, and a failed close is a failed write too.
    const bool closed = std::fclose(file) == 0 || Fail();
    return onDisk && closed;
}

bool CFileOperations::SyncFolder(const std::string& folder) {
    return CFileDescriptor::SyncFolder(folder) || Fail();
}

bool CFileOperations::NamesFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CFileOperations::Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || Fail();
}

bool CFileOperations::CanWriteIn(const std::string& folder) {
    return (IsFolder(folder) &&
            ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) ||
           Fail();
}

bool CFileOperations::MakeFolders(const std::string& folder) {
    constexpr mode_t kOwnerOnly = 0700;
    // Each folder on the way, from the top down; "a//b/" names the same folders as "a/b".
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), kOwnerOnly) != 0 &&
            errno != EEXIST) {
            return Fail();
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return IsFolder(folder) || Fail();
}

std::optional<std::string> CFileOperations::SystemMessage(int error) const {
    // glibc makes up "Unknown error N" for numbers it has no text for; those have no entry.
    if (::strerrordesc_np(error) == nullptr) {
        return std::nullopt;
    }
    char buffer[256];
    std::string text = ::strerror_r(error, buffer, sizeof buffer);
    text += "\r\n";
    return text;
}
