#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// Builds small ELF files for the tests of the section reader: the file header, the contents
// of each section added, the section-name table, and the section header table at the end
// (section 0 empty, then the sections in the order added, then the name table).
class ElfImageBuilder {
  public:
    static constexpr uint32_t kProgBits = 1;
    static constexpr uint32_t kNoBits = 8;

    explicit ElfImageBuilder(bool is64 = true, bool bigEndian = false)
        : m_is64(is64), m_big(bigEndian) {}

    ElfImageBuilder& Add(const std::string& name, const std::vector<unsigned char>& contents,
                         uint32_t type = kProgBits) {
        m_sections.push_back({name, contents, type});
        return *this;
    }
    // Writes the section count and the name-table index into section 0, as files with very
    // many sections do, instead of the file header.
    ElfImageBuilder& UseExtendedNumbering() {
        m_extended = true;
        return *this;
    }

    std::vector<unsigned char> Build() const {
        const size_t headerSize = m_is64 ? 64 : 52;
        const size_t entrySize = m_is64 ? 64 : 40;
        std::vector<unsigned char> image(headerSize, 0);
        struct Placed {
            uint64_t nameAt;
            uint64_t offset;
            uint64_t size;
            uint32_t type;
        };
        std::vector<Placed> placed;
        std::string names(1, '\0');
        for (const Section& s : m_sections) {
            placed.push_back({names.size(), image.size(), s.contents.size(), s.type});
            names += s.name + '\0';
            if (s.type != kNoBits) {
                image.insert(image.end(), s.contents.begin(), s.contents.end());
            }
        }
        const uint64_t namesNameAt = names.size();
        names += std::string(".shstrtab") + '\0';
        placed.push_back({namesNameAt, image.size(), names.size(), 3});
        image.insert(image.end(), names.begin(), names.end());
        while (image.size() % 8 != 0) {
            image.push_back(0);
        }
        const uint64_t shoff = image.size();
        const uint64_t count = placed.size() + 1;
        const uint64_t namesIndex = placed.size();
        image.resize(shoff + count * entrySize, 0);
        for (size_t i = 0; i < placed.size(); ++i) {
            const size_t at = shoff + (i + 1) * entrySize;
            Put(image, at, placed[i].nameAt, 4);
            Put(image, at + 4, placed[i].type, 4);
            Put(image, at + (m_is64 ? 24 : 16), placed[i].offset, m_is64 ? 8 : 4);
            Put(image, at + (m_is64 ? 32 : 20), placed[i].size, m_is64 ? 8 : 4);
        }
        const unsigned char ident[] = {0x7f,
                                       'E',
                                       'L',
                                       'F',
                                       static_cast<unsigned char>(m_is64 ? 2 : 1),
                                       static_cast<unsigned char>(m_big ? 2 : 1),
                                       1};
        std::copy(std::begin(ident), std::end(ident), image.begin());
        Put(image, 16, 2, 2);  // an executable
        Put(image, m_is64 ? 40 : 32, shoff, m_is64 ? 8 : 4);
        Put(image, m_is64 ? 52 : 40, headerSize, 2);
        Put(image, m_is64 ? 58 : 46, entrySize, 2);
        if (m_extended) {
            Put(image, m_is64 ? 60 : 48, 0, 2);
            Put(image, m_is64 ? 62 : 50, 0xffff, 2);
            Put(image, shoff + (m_is64 ? 32 : 20), count, m_is64 ? 8 : 4);
            Put(image, shoff + (m_is64 ? 40 : 24), namesIndex, 4);
        } else {
            Put(image, m_is64 ? 60 : 48, count, 2);
            Put(image, m_is64 ? 62 : 50, namesIndex, 2);
        }
        return image;
    }

    // Writes `value` as a `size`-byte field at `at` in this builder's byte order.
    void Put(std::vector<unsigned char>& image, size_t at, uint64_t value, size_t size) const {
        for (size_t i = 0; i < size; ++i) {
            const size_t shift = 8 * (m_big ? size - 1 - i : i);
            image[at + i] = static_cast<unsigned char>((value >> shift) & 0xff);
        }
    }

  private:
    struct Section {
        std::string name;
        std::vector<unsigned char> contents;
        uint32_t type;
    };
    bool m_is64;
    bool m_big;
    bool m_extended = false;
    std::vector<Section> m_sections;
};
