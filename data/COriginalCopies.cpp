/*
 * Compares each delivered data file with its copy byte by byte and has the copy replaced when they
 * differ. Refresh goes through the two file names; SameContents opens both files and walks them in
 * equal blocks. Its answer has three values, and just a definite "different" leads to a write, so
 * a file that cannot be read changes nothing.
 */
#include "data/COriginalCopies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "data/CDataset.h"
#include "platform/CFileDescriptor.h"
#include "platform/CFileOperations.h"

namespace {

constexpr size_t kBlockSize = size_t{1} << 16;

// A regular file opened for reading, with its size; closed (IsOpen false) when `path` is
// missing, unreadable, no regular file, or a symbolic link while `followLink` is false.
struct RegularFile {
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; the fstat check
    // then closes whatever is not a regular file.
    RegularFile(const std::string& path, bool followLink)
        : fd(::open(path.c_str(),
                    O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW))) {
        struct stat info {};
        if (fd.IsOpen() && ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
            size = info.st_size;
        } else {
            fd.Close();
        }
    }
    CFileDescriptor fd;
    off_t size = 0;
};

// Reads up to `size` bytes, fewer only at the end of the file; -1 on an error.
ssize_t ReadBlock(int fd, char* buffer, size_t size) {
    // read may give less than asked for, so it is repeated until the block is full; otherwise two
    // equal files could yield blocks of different lengths and count as different.
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

std::optional<bool> COriginalCopies::SameContents(const std::string& delivered,
                                                  const std::string& copy) {
    const RegularFile a(delivered, true);
    const RegularFile b(copy, false);
    if (!a.fd.IsOpen() || !b.fd.IsOpen()) {
        return std::nullopt;
    }
    if (a.size != b.size) {
        return false;
    }
    std::vector<char> blockA(kBlockSize);
    std::vector<char> blockB(kBlockSize);
    for (;;) {
        const ssize_t gotA = ReadBlock(a.fd.Get(), blockA.data(), blockA.size());
        const ssize_t gotB = ReadBlock(b.fd.Get(), blockB.data(), blockB.size());
        if (gotA < 0 || gotB < 0) {
            return std::nullopt;
        }
        if (gotA != gotB || std::memcmp(blockA.data(), blockB.data(), gotA) != 0) {
            return false;
        }
        // Both lengths are equal here, so zero means that both files ended together: two equal
        // files of 70000 bytes give blocks of 65536, 4464 and 0.
        if (gotA == 0) {
            return true;
        }
    }
}

void COriginalCopies::Refresh(const std::string& programFolder, const std::string& dataFolder) {
    for (const char* name : {CDataset::kFaunaFileName, CDataset::kMonstersFileName}) {
        const std::string delivered = programFolder + name;
        const std::string copy = dataFolder + name + kSuffix;
        const std::optional<bool> same = SameContents(delivered, copy);
        if (same && !*same) {
            CFileOperations::Current().Copy(delivered, copy);
        }
    }
}
