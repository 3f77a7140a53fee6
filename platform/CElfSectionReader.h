#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Finds a named section of an ELF file (32 or 64 bits, either byte order) through the file's
// section headers. Every offset and size read from the file is checked against the file's
// size before it is used, so a truncated or malformed file gives nothing, never a read
// outside the file.
class CElfSectionReader {
  public:
    // Where a section's contents lie in the file.
    struct Section {
        uint64_t offset = 0;
        uint64_t size = 0;
    };
    // Reads `size` bytes at `offset` of the image into `out`; false when it cannot.
    using ReadAt = std::function<bool(uint64_t offset, size_t size, unsigned char* out)>;

    // The section called `name` of an image of `imageSize` bytes, when the image is ELF, has
    // that section, and the section's contents lie wholly in the image. A section that takes
    // no room in the file (such as .bss) is none.
    static std::optional<Section> Find(const ReadAt& read, uint64_t imageSize,
                                       std::string_view name);
    // The same for an image held in memory.
    static std::optional<Section> Find(const unsigned char* image, size_t imageSize,
                                       std::string_view name);

    // Reads of one regular file; a file that is missing, unreadable or not a regular file
    // (a folder, a pipe, a device) reads as an empty image.
    class File {
      public:
        explicit File(const std::string& path);
        ~File();
        File(const File&) = delete;
        File& operator=(const File&) = delete;

        bool IsOpen() const { return m_fd >= 0; }
        uint64_t Size() const { return m_size; }
        bool ReadAt(uint64_t offset, size_t size, unsigned char* out) const;
        std::optional<Section> Find(std::string_view name) const;

      private:
        int m_fd = -1;
        uint64_t m_size = 0;
    };
};
