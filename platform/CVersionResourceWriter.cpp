/*
 * Builds a tree of nodes and then flattens it into one block. The Add methods only collect tables
 * and translations; Build turns them into children of a root that carries the fixed part, and
 * Encode writes each node with its children behind it. Numbers are written low byte first whatever
 * the machine's own order. A failure anywhere drops the whole block, so the caller never gets part
 * of one.
 */
#include "platform/CVersionResourceWriter.h"

namespace {

// One entry of the block: a key, a value that may be empty, and nested entries.
struct Node {
    std::string key;
    uint16_t type = kBinaryValue;
    std::vector<unsigned char> value;
    std::vector<Node> children;
};

void Put16(std::vector<unsigned char>& out, size_t at, size_t value) {
    out[at] = static_cast<unsigned char>(value & 0xff);
    out[at + 1] = static_cast<unsigned char>((value >> 8) & 0xff);
}

void Append32(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>((value >> shift) & 0xff));
    }
}

// Counts from the node's own start. As each encoded node ends on a multiple of 4, its children
// start on one too.
void Pad4(std::vector<unsigned char>& out, size_t nodeStart) {
    while ((out.size() - nodeStart) % 4 != 0) {
        out.push_back(0);
    }
}

// Appends `node`; false when a length does not fit its 16 bits or a key holds a NUL.
bool Encode(const Node& node, std::vector<unsigned char>& out) {
    if (node.key.find('\0') != std::string::npos || node.value.size() > kMaxVersionInfoSize) {
        return false;
    }
    const size_t start = out.size();
    // Room for three 16-bit fields: total length, value length and type. The total is filled in
    // last, since it is known only once the children are written.
    out.resize(start + 6, 0);
    Put16(out, start + 2, node.value.size());
    Put16(out, start + 4, node.type);
    out.insert(out.end(), node.key.begin(), node.key.end());
    out.push_back(0);
    Pad4(out, start);
    out.insert(out.end(), node.value.begin(), node.value.end());
    Pad4(out, start);
    for (const Node& child : node.children) {
        if (!Encode(child, out)) {
            return false;
        }
    }
    // The length takes in the padding and the children. Key "A" with text "hi" takes 6 + 2 bytes,
    // then 3 for the value and 1 of padding: length 12, value length 3.
    const size_t length = out.size() - start;
    if (length > kMaxVersionInfoSize) {
        return false;
    }
    Put16(out, start, length);
    return true;
}

Node Text(const std::string& key, const std::string& text) {
    Node node{key, kTextValue, {text.begin(), text.end()}, {}};
    // The closing NUL counts in the value's length, so an empty text has length 1.
    node.value.push_back(0);
    return node;
}

}  // namespace

void CVersionResourceWriter::AddStringTable(const std::string& languageCodepage,
                                            const Fields& fields) {
    m_tables.emplace_back(languageCodepage, fields);
}

void CVersionResourceWriter::AddTranslation(uint16_t language, uint16_t codePage) {
    m_translations.emplace_back(language, codePage);
}

std::optional<std::vector<unsigned char>> CVersionResourceWriter::Build() const {
    Node root{kVersionInfoRootKey, kBinaryValue, {}, {}};
    for (uint32_t field :
         {m_fixed.signature, m_fixed.structVersion, m_fixed.fileVersionMS, m_fixed.fileVersionLS,
          m_fixed.productVersionMS, m_fixed.productVersionLS, m_fixed.fileFlagsMask,
          m_fixed.fileFlags, m_fixed.fileOS, m_fixed.fileType, m_fixed.fileSubtype,
          m_fixed.fileDateMS, m_fixed.fileDateLS}) {
        Append32(root.value, field);
    }
    // Tables come before translations, whichever was added first.
    if (!m_tables.empty()) {
        Node strings{"StringFileInfo", kTextValue, {}, {}};
        for (const auto& [languageCodepage, fields] : m_tables) {
            Node table{languageCodepage, kTextValue, {}, {}};
            for (const auto& [key, text] : fields) {
                // Encode looks for a NUL only in keys, because binary values may hold zero bytes,
                // so texts are checked here.
                if (text.find('\0') != std::string::npos) {
                    return std::nullopt;
                }
                table.children.push_back(Text(key, text));
            }
            strings.children.push_back(std::move(table));
        }
        root.children.push_back(std::move(strings));
    }
    if (!m_translations.empty()) {
        Node translation{"Translation", kBinaryValue, {}, {}};
        for (const auto& [language, codePage] : m_translations) {
            // Language 0x0409 with code page 0x04B0 packs to 0x04B00409, stored as 09 04 B0 04.
            Append32(translation.value, Pack(codePage, language));  // language first in the file
        }
        root.children.push_back(Node{"VarFileInfo", kTextValue, {}, {std::move(translation)}});
    }
    std::vector<unsigned char> block;
    if (!Encode(root, block)) {
        return std::nullopt;
    }
    return block;
}
