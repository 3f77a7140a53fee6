/*
 * Reads the version block from a section of an ELF file and looks up entries in it. A caller gets
 * the length from GetFileVersionInfoSize, has GetFileVersionInfo fill a buffer of that length,
 * then queries it with VerQueryValue; Decode turns the root's value into numbers. Both file
 * functions open the file anew, so nothing is kept between calls. Lookups go through ParseNode,
 * which checks a node's lengths against the enclosing range before its parts are used.
 */
#include "platform/VersionResource.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/CElfSectionReader.h"

namespace {

constexpr size_t kNodeHeaderSize = 6;
constexpr size_t kMaxDepth = 8;  // deeper than any real path: a query walks at most this far

size_t Align4(size_t n) {
    return (n + 3) & ~size_t{3};
}

uint16_t Read16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One node of a block, its parts checked to lie within the node.
struct Node {
    size_t begin = 0;
    size_t end = 0;  // begin + length
    std::string_view key;
    size_t valueBegin = 0;
    size_t valueLength = 0;
    size_t childrenBegin = 0;
};

// The node at `at`, which must lie within [at, limit) of the block.
std::optional<Node> ParseNode(const unsigned char* block, size_t at, size_t limit) {
    // The order of the tests matters: limit - at is unsigned and would wrap if at were past limit.
    if (at > limit || limit - at < kNodeHeaderSize) {
        return std::nullopt;
    }
    const size_t length = Read16(block + at);
    const size_t valueLength = Read16(block + at + 2);
    if (length < kNodeHeaderSize || length > limit - at) {
        return std::nullopt;
    }
    Node node;
    node.begin = at;
    node.end = at + length;
    size_t keyEnd = at + kNodeHeaderSize;
    while (keyEnd < node.end && block[keyEnd] != '\0') {
        ++keyEnd;
    }
    if (keyEnd == node.end) {
        return std::nullopt;  // the key has no end within the node
    }
    node.key = std::string_view(reinterpret_cast<const char*>(block + at + kNodeHeaderSize),
                                keyEnd - at - kNodeHeaderSize);
    // Padding counts from the node's start. The root's key of 11 characters has its NUL at offset
    // 17, so the value begins at Align4(18) = 20; after a 52-byte value the children begin at 72.
    node.valueBegin = at + Align4(keyEnd + 1 - at);
    if (node.valueBegin > node.end || valueLength > node.end - node.valueBegin) {
        return std::nullopt;
    }
    node.valueLength = valueLength;
    // A node's length may leave out the padding after its value; the clamp then gives
    // childrenBegin == end, which means no children.
    node.childrenBegin = std::min(node.end, at + Align4(node.valueBegin + valueLength - at));
    return node;
}

// The child of `parent` with key `key`.
std::optional<Node> FindChild(const unsigned char* block, const Node& parent,
                              std::string_view key) {
    size_t at = parent.childrenBegin;
    while (at < parent.end) {
        const std::optional<Node> child = ParseNode(block, at, parent.end);
        if (!child) {
            return std::nullopt;
        }
        if (EqualsNoCase(child->key, key)) {
            return child;
        }
        // The last child's padding may carry `at` past parent.end, which also ends the loop. An
        // accepted child has at least 8 bytes, so the loop always advances.
        at = child->begin + Align4(child->end - child->begin);
    }
    return std::nullopt;
}

}  // namespace

std::optional<FixedVersionInfo> FixedVersionInfo::Decode(const unsigned char* value,
                                                         size_t length) {
    if (value == nullptr || length < kEncodedSize || Read32(value) != kSignature) {
        return std::nullopt;
    }
    FixedVersionInfo fixed;
    // The order of this table is the encoding: entry i is read from byte 4 * i, so the 13 entries
    // use exactly the 52 bytes checked above.
    uint32_t* fields[] = {&fixed.signature,     &fixed.structVersion,    &fixed.fileVersionMS,
                          &fixed.fileVersionLS, &fixed.productVersionMS, &fixed.productVersionLS,
                          &fixed.fileFlagsMask, &fixed.fileFlags,        &fixed.fileOS,
                          &fixed.fileType,      &fixed.fileSubtype,      &fixed.fileDateMS,
                          &fixed.fileDateLS};
    for (size_t i = 0; i < std::size(fields); ++i) {
        *fields[i] = Read32(value + 4 * i);
    }
    return fixed;
}

uint32_t GetFileVersionInfoSize(const std::string& file) {
    const CElfSectionReader::File elf(file);
    const auto section = elf.Find(kVersionInfoSection);
    if (!section || section->size < kNodeHeaderSize || section->size > kMaxVersionInfoSize) {
        return 0;
    }
    return static_cast<uint32_t>(section->size);
}

bool GetFileVersionInfo(const std::string& file, uint32_t size, unsigned char* data) {
    if (data == nullptr || size == 0) {
        return false;
    }
    const CElfSectionReader::File elf(file);
    const auto section = elf.Find(kVersionInfoSection);
    // A section whose size differs from the caller's is refused before the read, so no more than
    // `size` bytes are asked for.
    return section && section->size == size && elf.ReadAt(section->offset, size, data);
}

bool VerQueryValue(const unsigned char* block, size_t blockSize, std::string_view subBlock,
                   const unsigned char** value, size_t* length) {
    if (block == nullptr || value == nullptr || length == nullptr) {
        return false;
    }
    std::optional<Node> node = ParseNode(block, 0, std::min(blockSize, kMaxVersionInfoSize));
    if (!node || !EqualsNoCase(node->key, kVersionInfoRootKey)) {
        return false;
    }
    size_t depth = 0;
    size_t start = 0;
    // The path does not name the root. "\VarFileInfo\Translation" gives an empty key, then two
    // keys, each looked up among the children of the node found before; "\" or an empty path stays
    // at the root. After the last key, stop + 1 is past the end and the loop finishes.
    while (start <= subBlock.size()) {
        size_t stop = subBlock.find('\\', start);
        if (stop == std::string_view::npos) {
            stop = subBlock.size();
        }
        const std::string_view key = subBlock.substr(start, stop - start);
        start = stop + 1;
        if (key.empty()) {
            continue;  // "\" alone, or doubled backslashes
        }
        if (++depth > kMaxDepth || !(node = FindChild(block, *node, key))) {
            return false;
        }
    }
    *value = block + node->valueBegin;
    *length = node->valueLength;
    // The value points into `block`, so it is good only as long as the block is. On failure
    // neither output is written.
    return true;
}
