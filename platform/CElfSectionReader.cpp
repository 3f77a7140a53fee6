/*
 * Looks up a section by name through a caller-supplied read function, in dependent steps: file
 * header, section 0, the whole header table, the name table, then a scan of the entries. Numbers
 * taken in one step say where the next one reads, so they are bounded against the image size
 * first. The in-memory overload and File only wrap their bytes in such a function and hand it to
 * this one search. A failed check or read at any step ends the search with no section.
 */
#include "platform/CElfSectionReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kElfMagic[] = {0x7f, 'E', 'L', 'F'};
// These leading bytes have the same layout in both classes and byte orders, so they can be read
// before either is known.
constexpr size_t kIdentSize = 16;
constexpr size_t kClassIndex = 4;
constexpr size_t kDataIndex = 5;
constexpr unsigned char kClass32 = 1;
constexpr unsigned char kClass64 = 2;
constexpr unsigned char kLittleEndian = 1;
constexpr unsigned char kBigEndian = 2;

constexpr uint32_t kSectionNoBits = 8;       // a section that takes no room in the file
constexpr uint32_t kExtendedIndex = 0xffff;  // the real number is kept in section 0

// Section header tables and name tables larger than these are not a program's.
constexpr uint64_t kMaxHeaderTable = 16u << 20;
constexpr uint64_t kMaxNameTable = 16u << 20;

// Where the fields lie in the two ELF classes.
struct Layout {
    size_t headerSize;
    // From here to shstrndx, offsets within the file header.
    size_t shoff;
    size_t shentsize;
    size_t shnum;
    size_t shstrndx;
    // Width of the fields that hold file offsets and section sizes; the other fields read here
    // have the same width in both classes.
    size_t addressSize;  // 4 or 8
    size_t sectionHeaderSize;
    // From here on, offsets within one section header.
    size_t shName;
    size_t shType;
    size_t shOffset;
    size_t shSize;
    size_t shLink;
};

// The values follow the order of Layout's members, so the two must change together.
constexpr Layout kLayout32{52, 32, 46, 48, 50, 4, 40, 0, 4, 16, 20, 24};
constexpr Layout kLayout64{64, 40, 58, 60, 62, 8, 64, 0, 4, 24, 32, 40};

// A view of header bytes it neither owns nor bounds-checks: the buffer must outlive it and hold
// every field asked for.
class Fields {
  public:
    Fields(const unsigned char* data, bool bigEndian) : m_data(data), m_big(bigEndian) {}

    uint64_t Get(size_t at, size_t size) const {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            // Bytes 12 34 (hex) with size 2: big-endian shifts them by 8 and 0, giving 0x1234;
            // little-endian by 0 and 8, giving 0x3412.
            const size_t shift = 8 * (m_big ? size - 1 - i : i);
            value |= static_cast<uint64_t>(m_data[at + i]) << shift;
        }
        return value;
    }

  private:
    const unsigned char* m_data;
    bool m_big;
};

// True when [offset, offset + size) lies within `total`.
bool Within(uint64_t offset, uint64_t size, uint64_t total) {
    // Subtracts rather than adds, as offset + size could wrap round. With total 100, offset 90 and
    // size 20, 20 <= 10 fails; the first test keeps the subtraction from going below zero.
    return offset <= total && size <= total - offset;
}

}  // namespace

std::optional<CElfSectionReader::Section> CElfSectionReader::Find(const ReadAt& read,
                                                                  uint64_t imageSize,
                                                                  std::string_view name) {
    // Room for the larger of the two file headers, the 64-byte one.
    unsigned char header[64] = {};
    if (imageSize < kIdentSize || !read(0, kIdentSize, header) ||
        std::memcmp(header, kElfMagic, sizeof kElfMagic) != 0) {
        return std::nullopt;
    }
    const unsigned char elfClass = header[kClassIndex];
    const unsigned char data = header[kDataIndex];
    // With other values refused here, the single comparisons below settle class and byte order.
    if ((elfClass != kClass32 && elfClass != kClass64) ||
        (data != kLittleEndian && data != kBigEndian)) {
        return std::nullopt;
    }
    const Layout& l = elfClass == kClass64 ? kLayout64 : kLayout32;
    if (imageSize < l.headerSize || !read(0, l.headerSize, header)) {
        return std::nullopt;
    }
    const bool big = data == kBigEndian;
    const Fields elf(header, big);
    const uint64_t shoff = elf.Get(l.shoff, l.addressSize);
    const uint64_t entrySize = elf.Get(l.shentsize, 2);
    uint64_t count = elf.Get(l.shnum, 2);
    uint64_t namesIndex = elf.Get(l.shstrndx, 2);
    // Entries may be longer than the known header, so entrySize is used as the stride. The lower
    // bound keeps every field read inside its entry and the later division away from zero.
    if (shoff == 0 || entrySize < l.sectionHeaderSize || !Within(shoff, entrySize, imageSize)) {
        return std::nullopt;
    }

    // Section 0 holds the real count and name-table index when the header's fields overflow.
    std::vector<unsigned char> first(entrySize);
    if (!read(shoff, first.size(), first.data())) {
        return std::nullopt;
    }
    const Fields zero(first.data(), big);
    if (count == 0) {
        count = zero.Get(l.shSize, l.addressSize);
    }
    if (namesIndex == kExtendedIndex) {
        namesIndex = zero.Get(l.shLink, 4);
    }
    // Dividing bounds the table before count * entrySize is computed, so the product cannot
    // overflow: with 64-byte entries, at most 262144 sections pass. The index test makes
    // section(namesIndex) stay inside the table.
    if (count == 0 || count > kMaxHeaderTable / entrySize || namesIndex >= count ||
        !Within(shoff, count * entrySize, imageSize)) {
        return std::nullopt;
    }
    std::vector<unsigned char> table(count * entrySize);
    if (!read(shoff, table.size(), table.data())) {
        return std::nullopt;
    }
    // Views into `table`, which must not be resized while they are in use; `index` must be below
    // count.
    auto section = [&](uint64_t index) { return Fields(table.data() + index * entrySize, big); };

    const Fields names = section(namesIndex);
    const uint64_t namesOffset = names.Get(l.shOffset, l.addressSize);
    const uint64_t namesSize = names.Get(l.shSize, l.addressSize);
    if (names.Get(l.shType, 4) == kSectionNoBits || namesSize > kMaxNameTable ||
        !Within(namesOffset, namesSize, imageSize)) {
        return std::nullopt;
    }
    std::vector<unsigned char> nameTable(namesSize);
    if (!read(namesOffset, nameTable.size(), nameTable.data())) {
        return std::nullopt;
    }

    // Section 0 is the reserved entry, never a named section.
    for (uint64_t i = 1; i < count; ++i) {
        const Fields s = section(i);
        // A match needs the NUL too: for ".text", six bytes must fit, and ".text.hot" is passed
        // over because a '.' follows the fifth.
        const uint64_t nameAt = s.Get(l.shName, 4);
        // The name and its terminating NUL must lie in the name table.
        if (!Within(nameAt, name.size() + 1, nameTable.size()) ||
            std::memcmp(nameTable.data() + nameAt, name.data(), name.size()) != 0 ||
            nameTable[nameAt + name.size()] != '\0') {
            continue;
        }
        const Section found{s.Get(l.shOffset, l.addressSize), s.Get(l.shSize, l.addressSize)};
        if (s.Get(l.shType, 4) == kSectionNoBits || !Within(found.offset, found.size, imageSize)) {
            // The first section of that name decides; a later one with the same name is not tried.
            return std::nullopt;
        }
        return found;
    }
    return std::nullopt;
}

std::optional<CElfSectionReader::Section> CElfSectionReader::Find(const unsigned char* image,
                                                                  size_t imageSize,
                                                                  std::string_view name) {
    const ReadAt read = [image, imageSize](uint64_t offset, size_t size, unsigned char* out) {
        if (!Within(offset, size, imageSize)) {
            return false;
        }
        // An empty name table gives a null `out`, which memcpy must not be given even for zero
        // bytes.
        if (size > 0) {
            std::memcpy(out, image + offset, size);
        }
        return true;
    };
    return Find(read, imageSize, name);
}

CElfSectionReader::File::File(const std::string& path) {
    // Non-blocking, so that naming a pipe cannot hang the caller; only regular files are read.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0) {
        return;
    }
    // Asks about the open descriptor, not the path, so the file checked is the one read later.
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(m_fd);
        // Keeps the destructor from closing the number a second time.
        m_fd = -1;
        return;
    }
    // Taken once: bytes added to the file later stay out of reach.
    m_size = static_cast<uint64_t>(info.st_size);
}

CElfSectionReader::File::~File() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// On failure `out` may already be partly filled. pread leaves the descriptor's position alone, so
// calls may come in any order.
bool CElfSectionReader::File::ReadAt(uint64_t offset, size_t size, unsigned char* out) const {
    if (m_fd < 0 || !Within(offset, size, m_size)) {
        return false;
    }
    size_t done = 0;
    // A read may come up short: if 60 of 100 bytes arrive, the next round asks for 40 at offset +
    // 60.
    while (done < size) {
        const ssize_t got =
            ::pread(m_fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;  // the file shrank, or cannot be read
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

std::optional<CElfSectionReader::Section> CElfSectionReader::File::Find(
    std::string_view name) const {
    if (m_fd < 0) {
        return std::nullopt;
    }
    return CElfSectionReader::Find([this](uint64_t offset, size_t size,
                                          unsigned char* out) { return ReadAt(offset, size, out); },
                                   m_size, name);
}
