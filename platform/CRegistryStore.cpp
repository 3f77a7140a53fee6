#include "platform/CRegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/CEnvironment.h"
#include "platform/CFileDescriptor.h"
#include "platform/CFileOperations.h"

namespace {

// The files may hold passwords (a download source's URL can carry one), so they are their
// owner's alone.
constexpr mode_t kOwnerOnly = 0600;

enum class ReadResult { kRead, kMissing, kFailed };

std::string WithoutFinalSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

ReadResult ReadWhole(const std::string& path, std::string& bytes) {
    CFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > CRegistryStore::kMaxFileSize) {
        return ReadResult::kFailed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || bytes.size() + static_cast<size_t>(got) > CRegistryStore::kMaxFileSize) {
            return ReadResult::kFailed;
        }
        if (got == 0) {
            return ReadResult::kRead;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

// The most links the system follows for one path (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// The file that `path` stands for: where a symbolic link (or a chain of them) leads, or the path
// itself. The place it names need not exist yet. Empty for a loop or a chain longer than the
// system follows.
std::string LinkTarget(std::string path) {
    for (int hops = 0;; ++hops) {
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            return path;  // not a link (or not there): the file itself
        }
        if (hops == kMaxLinks || static_cast<size_t>(length) >= target.size()) {
            return "";
        }
        std::string next(target.data(), static_cast<size_t>(length));
        if (next.empty()) {
            return "";
        }
        if (next.front() != '/') {
            // Relative to the folder of the link.
            const size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = std::move(next);
    }
}

// Puts `bytes` in place of the file `name` in `folder` in one step, once they are on disk. When
// the name is a symbolic link, the link stays and the file it leads to is replaced: the passing
// file is written beside that one.
bool ReplaceFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string path = LinkTarget(folder + "/" + name);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::string targetFolder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string targetName = path.substr(slash + 1);
    // A file that lets in no one but its owner keeps its mode; a new or wider one gets
    // kOwnerOnly.
    struct stat old {};
    mode_t mode = kOwnerOnly;
    if (::stat(path.c_str(), &old) == 0 && (old.st_mode & 0777 & ~kOwnerOnly) == 0) {
        mode = old.st_mode & 0777;
    }

    std::string pattern = (slash == 0 ? "" : targetFolder) + "/." + targetName + ".XXXXXX";
    CFileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        return false;
    }
    const bool written = fd.WriteAll(bytes.data(), bytes.size()) && ::fchmod(fd.Get(), mode) == 0 &&
                         ::fsync(fd.Get()) == 0 && fd.Close() &&
                         ::rename(pattern.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(pattern.c_str());
        return false;
    }
    CFileDescriptor::SyncFolder(targetFolder);  // the rename is durable once the folder is
    return true;
}

}  // namespace

std::string CRegistryStore::Folder() {
    if (std::optional<std::string> folder = CEnvironment::Value("GRIMLORE_REGISTRY_DIR")) {
        return WithoutFinalSlash(*folder);
    }
    const std::optional<std::string> config = CEnvironment::ConfigHome();
    return config ? WithoutFinalSlash(*config) + "/grimlore" : "";
}

const char* CRegistryStore::FileName(Root root) {
    return root == Root::kLocalMachine ? "system.reg" : "user.reg";
}

const char* CRegistryStore::RootName(Root root) {
    return root == Root::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

CRegFile CRegistryStore::Read(Root root) {
    const std::string folder = Folder();
    std::string bytes;
    if (folder.empty() || ReadWhole(folder + "/" + FileName(root), bytes) != ReadResult::kRead) {
        return CRegFile(RootName(root));
    }
    return CRegFile::Parse(RootName(root), bytes);
}

LONG CRegistryStore::Update(Root root, const std::function<LONG(CRegFile&)>& change) {
    const std::string folder = Folder();
    if (folder.empty()) {
        return ERROR_PATH_NOT_FOUND;
    }
    // New folders are their owner's alone; one that cannot be made fails at the lock file.
    CFileOperations().MakeFolders(folder);
    const std::string name = FileName(root);
    // Never a file that a symbolic link leads to, which could make a file anywhere.
    CFileDescriptor lock(::open((folder + "/" + name + ".lock").c_str(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
    if (lock.Get() < 0) {
        return ERROR_ACCESS_DENIED;
    }
    while (::flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return ERROR_ACCESS_DENIED;
        }
    }
    std::string bytes;
    if (ReadWhole(folder + "/" + name, bytes) == ReadResult::kFailed) {
        return ERROR_CANTREAD;  // writing now would lose what the file holds
    }
    CRegFile file = CRegFile::Parse(RootName(root), bytes);
    const LONG result = change(file);
    if (result != ERROR_SUCCESS || !file.Modified()) {
        return result;
    }
    // A file too large to be read again would take every value with it.
    const std::string text = file.Write();
    if (text.size() > kMaxFileSize || !ReplaceFile(folder, name, text)) {
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;  // closing the lock file's descriptor releases the lock
}
