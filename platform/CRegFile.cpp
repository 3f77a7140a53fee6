/*
 * Reads registry text into an ordered list of sections and entries, lets callers look up and
 * change keys and values, and turns the list back into text. Parse groups continued hex lines into
 * one entry and keeps its source text beside the decoded value. Write puts out that source text
 * unless SetValue has cleared it, so comments, unreadable lines and untouched values survive.
 * Lookups ignore case and pass over sections and entries that could not be understood. The
 * pointers they give lead into the stored lists and hold only until the next change.
 */
#include "platform/CRegFile.h"

#include <algorithm>
#include <cstdio>

#include "platform/AsciiCase.h"
#include "platform/Registry.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view Trim(std::string_view s) {
    return TrimRight(TrimLeft(s));
}

// A name in the form in which equal names are the same text.
std::string Folded(std::string_view name) {
    return LowerAsciiCopy(name);
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// The physical lines of `text`: LF ends a line, and any CR just before it is dropped (CR LF, or
// more CRs from a file that went through several editors). A last line without an end counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into the caller's text, which must outlive them. A final LF adds no empty
    // line after it.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A quoted text starting at s[pos]: "\\" stands for "\" and "\"" for a quote; any other
// backslash is taken as it is. Leaves `pos` after the closing quote.
bool ParseQuoted(std::string_view s, size_t& pos, std::string& text) {
    // The characters are appended to `text`, so callers pass an empty string; after a failure it
    // may hold part of the quoted text.
    if (pos >= s.size() || s[pos] != '"') {
        return false;
    }
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < s.size() && (s[pos + 1] == '\\' || s[pos + 1] == '"')) {
            ++pos;
        }
        text += s[pos];
    }
    return false;
}

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// One to `maxDigits` hexadecimal digits and nothing else.
bool ParseHexNumber(std::string_view digits, size_t maxDigits, uint32_t& number) {
    // The digit limit also rules out overflow: eight digits fill the 32 bits exactly.
    if (digits.empty() || digits.size() > maxDigits) {
        return false;
    }
    number = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return false;
        }
        number = number << 4 | static_cast<uint32_t>(digit);
    }
    return true;
}

// Comma-separated bytes of one or two hexadecimal digits; a final comma is allowed.
bool ParseHexBytes(std::string_view list, std::string& bytes) {
    list = Trim(list);
    // "01,2," gives the bytes 01 and 02, because the list is empty after the last comma and the
    // loop ends. "01,,02" fails, as the piece between the commas has no digits. An empty list
    // succeeds with no bytes.
    while (!list.empty()) {
        const size_t comma = list.find(',');
        uint32_t byte = 0;
        if (!ParseHexNumber(Trim(list.substr(0, comma)), 2, byte)) {
            return false;
        }
        bytes += static_cast<char>(byte);
        if (comma == std::string_view::npos) {
            break;
        }
        list = TrimLeft(list.substr(comma + 1));
    }
    return true;
}

// Splits a value line into its name ("@" gives the empty name) and the data after "=".
bool SplitValueLine(std::string_view line, std::string& name, std::string_view& data) {
    line = TrimLeft(line);
    size_t pos = 0;
    // For "@" the name is left as the caller passed it, so it must come in empty.
    if (!line.empty() && line.front() == '@') {
        pos = 1;
    } else if (!ParseQuoted(line, pos, name)) {
        return false;
    }
    line = TrimLeft(line.substr(pos));
    if (line.empty() || line.front() != '=') {
        return false;
    }
    data = TrimLeft(line.substr(1));
    return true;
}

bool IsHexData(std::string_view data) {
    return StartsWithNoCase(data, "hex");
}

bool EndsWithBackslash(std::string_view s) {
    s = TrimRight(s);
    return !s.empty() && s.back() == '\\';
}

// How many physical lines the entry starting at lines[first] takes: a hex value goes on
// while its line ends with "\". `open` tells that the file ended before it did.
struct Extent {
    size_t count = 1;
    bool open = false;
};

// Finds the lines of one entry before it is decoded, so that Parse can keep and skip them
// together. Only hex values continue: a comment or a quoted text that ends with a backslash is one
// line. The count is at least 1, which keeps Parse moving forward.
Extent EntryExtent(const std::vector<std::string_view>& lines, size_t first) {
    std::string name;
    std::string_view data;
    Extent extent;
    if (!SplitValueLine(lines[first], name, data) || !IsHexData(data)) {
        return extent;
    }
    // The line after a backslash belongs to the value whatever it holds, even a section header or
    // nothing at all.
    while (EndsWithBackslash(lines[first + extent.count - 1])) {
        if (first + extent.count == lines.size()) {
            extent.open = true;
            break;
        }
        ++extent.count;
    }
    return extent;
}

// The text of a hex value's lines joined, without the "\" at each line's end.
std::string JoinContinued(const std::vector<std::string_view>& lines, size_t first,
                          std::string_view data, Extent extent) {
    std::string joined;
    for (size_t k = 0; k < extent.count; ++k) {
        std::string_view piece = k == 0 ? data : TrimLeft(lines[first + k]);
        // An open entry ends with a backslash on its last line too, so that one is cut as well.
        // The lines "hex:01,\" and "  02" join to "hex:01,02".
        if (k + 1 < extent.count || extent.open) {
            piece = TrimRight(piece);
            piece.remove_suffix(1);
        }
        joined += piece;
    }
    return joined;
}

// Decodes the entry into the bytes the registry would hold. Nothing means that the line is a
// comment or malformed; Parse then keeps the entry as text alone, invisible to lookups.
std::optional<CRegFile::Value> ParseValue(const std::vector<std::string_view>& lines, size_t first,
                                          Extent extent) {
    CRegFile::Value value;
    std::string_view data;
    if (!SplitValueLine(lines[first], value.name, data)) {
        return std::nullopt;
    }
    if (!data.empty() && data.front() == '"') {
        size_t pos = 0;
        // Only blanks may follow the closing quote; with anything else the line is not taken as a
        // value.
        if (!ParseQuoted(data, pos, value.data) || !Trim(data.substr(pos)).empty()) {
            return std::nullopt;
        }
        value.type = REG_SZ;
        // The terminating zero is part of the stored data; EncodeValue takes it off again before
        // quoting.
        value.data += '\0';
        return value;
    }
    if (StartsWithNoCase(data, "dword:")) {
        uint32_t number = 0;
        if (!ParseHexNumber(Trim(data.substr(6)), 8, number)) {
            return std::nullopt;
        }
        value.type = REG_DWORD;
        // Lowest byte first: "dword:00000102" is stored as 02 01 00 00. EncodeValue puts the
        // number together in the reverse order.
        for (int shift = 0; shift < 32; shift += 8) {
            value.data += static_cast<char>(number >> shift & 0xff);
        }
        return value;
    }
    if (!IsHexData(data)) {
        return std::nullopt;
    }
    const std::string joined = JoinContinued(lines, first, data, extent);
    // EntryExtent and the check above both saw "hex" at the start, so three characters are there
    // to skip.
    std::string_view rest = std::string_view(joined).substr(3);
    if (!rest.empty() && rest.front() == ':') {
        value.type = REG_BINARY;
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest.front() == '(') {
        const size_t close = rest.find(')');
        // The type stands between the brackets as a hexadecimal number and a colon must follow.
        // For "(2):41,00" the bracket closes at index 2, the type is "2", and dropping close + 2 =
        // 4 characters leaves "41,00".
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':' ||
            !ParseHexNumber(rest.substr(1, close - 1), 8, value.type)) {
            return std::nullopt;
        }
        rest.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    if (!ParseHexBytes(rest, value.data)) {
        return std::nullopt;
    }
    return value;
}

// Whether REG_SZ bytes can be written in quotes and read back the same: one terminating
// zero at the end and no other zero or line break.
bool FitsQuotedForm(std::string_view data) {
    // The first zero must also be the last byte. "ab" with its zero fits; "a", zero, "b", zero
    // does not, and EncodeValue writes it as hex bytes so that nothing after the first zero is
    // lost.
    return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1 &&
           !HasLineBreak(data);
}

std::string HexByte(unsigned char byte) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    return digits;
}

}  // namespace

CRegFile::CRegFile(std::string rootName) : m_rootName(std::move(rootName)) {}

bool CRegFile::SameName(std::string_view a, std::string_view b) {
    // With equal lengths, a matching prefix is the whole name.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

bool CRegFile::IsBelow(std::string_view path, std::string_view ancestor) {
    if (ancestor.empty()) {
        return !path.empty();
    }
    // The backslash must come right after the ancestor's name, so "a\b" is below "a" but "ab" is
    // not. A key is not below itself.
    return path.size() > ancestor.size() && path[ancestor.size()] == '\\' &&
           StartsWithNoCase(path, ancestor);
}

// The empty path is the root and valid. Otherwise each level needs a name: a leading, doubled or
// trailing backslash is refused. The loop cuts off one level per turn, so "a\" is down to an empty
// rest on its second turn and fails there.
bool CRegFile::IsValidPath(std::string_view path) {
    if (path.empty()) {
        return true;
    }
    if (HasLineBreak(path)) {
        return false;
    }
    for (;;) {
        const size_t slash = path.find('\\');
        if (slash == 0) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return !path.empty();
        }
        path.remove_prefix(slash + 1);
    }
}

bool CRegFile::IsValidValueName(std::string_view name) {
    // SplitLines cuts at line feeds before quotes are looked at, so a name holding one could not
    // be read back.
    return !HasLineBreak(name);
}

std::string CRegFile::JoinPath(std::string_view parent, std::string_view child) {
    // An empty side adds no backslash: the root's own header becomes the root name alone, and a
    // key directly below the root has no leading separator.
    if (parent.empty() || child.empty()) {
        return std::string(parent.empty() ? child : parent);
    }
    std::string path(parent);
    path += '\\';
    path += child;
    return path;
}

CRegFile CRegFile::Parse(std::string rootName, std::string_view text) {
    CRegFile file(std::move(rootName));
    const std::vector<std::string_view> lines = SplitLines(text);
    size_t i = 0;
    while (i < lines.size() && Trim(lines[i]).empty()) {
        ++i;
    }
    // The signature is dropped because Write puts its own on top. A text without one is read all
    // the same.
    if (i < lines.size() && (Trim(lines[i]) == "REGEDIT4" ||
                             Trim(lines[i]) == "Windows Registry Editor Version 5.00")) {
        ++i;
    }
    std::optional<size_t> current;  // the section being read
    // What has been read so far, by folded name: the sections of keys, and each section's
    // values (so that even a very long file is read in one pass).
    std::unordered_map<std::string, size_t> sectionOfKey;
    std::vector<std::unordered_map<std::string, size_t>> entryOfName;
    while (i < lines.size()) {
        const std::string_view trimmed = Trim(lines[i]);
        if (trimmed.empty()) {
            ++i;
            continue;
        }
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            // An index is kept, not a pointer, because later headers make the section list grow
            // and may move its elements.
            current =
                file.ParseHeader(trimmed.substr(1, trimmed.size() - 2), lines[i], sectionOfKey);
            // Keeps one name table for each section, at the same index. A repeated header adds no
            // section, so its table stays and later duplicates are still found.
            entryOfName.resize(file.m_sections.size());
            ++i;
            continue;
        }
        const Extent extent = EntryExtent(lines, i);
        Entry entry;
        for (size_t k = 0; k < extent.count; ++k) {
            entry.raw += k == 0 ? "" : "\n";
            entry.raw += lines[i + k];
        }
        if (extent.open) {
            // Ends the entry here, so that what is written after it cannot join it.
            entry.raw += "\n";
        }
        // Entries before the first header belong to no key. They are kept as text and written back
        // ahead of the sections.
        if (!current) {
            file.m_preamble.push_back(std::move(entry.raw));
        } else {
            Section& section = file.m_sections[*current];
            // Under a header that could not be placed, entries stay text without a value, so no
            // lookup takes them for values of a key below this root.
            if (section.addressable) {
                entry.value = ParseValue(lines, i, extent);
            }
            AddParsed(section, std::move(entry), entryOfName[*current]);
        }
        i += extent.count;
    }
    // Reading is not a change; CreateKey, DeleteKey and SetValue set the flag when they succeed.
    file.m_modified = false;
    return file;
}

// Gives the index of the section that the following entries go to. With the root name R, "[R\a\b]"
// and "[a\b]" both mean the path "a\b", and "[R]" means the empty path. "[-R\a]" or another HKEY_
// root gets a section that cannot be addressed and keeps its header line as it stands.
size_t CRegFile::ParseHeader(std::string_view inner, std::string_view line,
                             std::unordered_map<std::string, size_t>& sectionOfKey) {
    bool valid = true;
    std::string_view path;
    if (!SameName(inner, m_rootName)) {
        path = inner;
        if (StartsWithNoCase(inner, m_rootName) && inner.size() > m_rootName.size() &&
            inner[m_rootName.size()] == '\\') {
            path = inner.substr(m_rootName.size() + 1);
        } else if (StartsWithNoCase(inner, "HKEY_") || (!inner.empty() && inner.front() == '-')) {
            valid = false;  // another root, or a deletion entry
        }
        valid = valid && !path.empty() && IsValidPath(path);
    }
    if (!valid) {
        // Such a section is not entered in sectionOfKey, so a repeat of the same header gets a
        // section of its own and the order of the text is kept.
        m_sections.push_back(Section{"", false, std::string(line), {}});
        return m_sections.size() - 1;
    }
    // A key named twice gathers its values in its first section.
    auto [known, added] = sectionOfKey.try_emplace(Folded(path), m_sections.size());
    // The first header also settles the spelling of the key; a later one that differs in case only
    // leads back to it.
    if (added) {
        m_sections.push_back(Section{std::string(path), true, "", {}});
    }
    return known->second;
}

void CRegFile::AddParsed(Section& section, Entry entry,
                         std::unordered_map<std::string, size_t>& entryOfName) {
    if (entry.value) {
        auto [known, added] =
            entryOfName.try_emplace(Folded(entry.value->name), section.entries.size());
        if (!added) {
            // The later value takes the place of the earlier one, not the end of the list. Entries
            // are only appended or replaced here, so the indexes in entryOfName stay right.
            section.entries[known->second] = std::move(entry);  // the later value wins
            return;
        }
    }
    section.entries.push_back(std::move(entry));
}

std::string CRegFile::EncodeValue(const Value& value) {
    std::string line = value.name.empty() ? "@" : Quote(value.name);
    line += '=';
    // A text or number whose data does not have the expected shape falls through to the hex form
    // with its type number, so its bytes are still written exactly.
    if (value.type == REG_SZ && FitsQuotedForm(value.data)) {
        return line + Quote(std::string_view(value.data).substr(0, value.data.size() - 1));
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        uint32_t number = 0;
        for (int k = 3; k >= 0; --k) {
            // Without the cast, a byte of 80 hex or more could be negative and would set all the
            // higher bits of the number.
            number = number << 8 | static_cast<unsigned char>(value.data[static_cast<size_t>(k)]);
        }
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return line + text;
    }
    if (value.type == REG_BINARY) {
        line += "hex:";
    } else {
        char text[24];
        std::snprintf(text, sizeof text, "hex(%x):", value.type);
        line += text;
    }
    // Wrapped before column 80, each continued line ending with ",\".
    constexpr size_t kWidth = 78;
    size_t column = line.size();
    for (size_t k = 0; k < value.data.size(); ++k) {
        std::string piece = HexByte(static_cast<unsigned char>(value.data[k]));
        if (k + 1 < value.data.size()) {
            piece += ',';
        }
        // The first byte stays on the line of the name, however long that is. "a"=hex: takes 8
        // columns and each byte with its comma 3, so 23 bytes reach column 77 and the next one
        // goes to a new line; a continued line, indented by 2, holds 25.
        if (k > 0 && column + piece.size() > kWidth) {
            line += "\\\n  ";
            column = 2;
        }
        line += piece;
        column += piece.size();
    }
    return line;
}

// Blank lines of the source are not kept: one blank line is put before each section instead.
std::string CRegFile::Write() const {
    std::string text = "REGEDIT4\n";
    for (const std::string& raw : m_preamble) {
        text += raw;
        text += '\n';
    }
    for (const Section& section : m_sections) {
        text += '\n';
        if (section.addressable) {
            text += '[';
            text += JoinPath(m_rootName, section.path);
            text += ']';
        } else {
            text += section.header;
        }
        text += '\n';
        for (const Entry& entry : section.entries) {
            // An entry without source text must have a value. Parse skips blank lines, so what it
            // stores has text, and SetValue clears the text only of entries that hold a value.
            text += entry.raw.empty() ? EncodeValue(*entry.value) : entry.raw;
            text += '\n';
        }
    }
    return text;
}

// Finds only a key with a section of its own; a key that exists just through a subkey gives null,
// although KeyExists is true for it. The pointer is lost when a section is added or removed.
CRegFile::Section* CRegFile::FindSection(std::string_view path) {
    for (Section& section : m_sections) {
        if (section.addressable && SameName(section.path, path)) {
            return &section;
        }
    }
    return nullptr;
}

const CRegFile::Section* CRegFile::FindSection(std::string_view path) const {
    // Casting is fine here because the search changes nothing and the result is handed out as
    // const again.
    return const_cast<CRegFile*>(this)->FindSection(path);
}

CRegFile::Entry* CRegFile::FindEntry(Section& section, std::string_view name) {
    for (Entry& entry : section.entries) {
        if (entry.value && SameName(entry.value->name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

// The root exists even in an empty file. Any other key exists through its own section or one below
// it: the header "a\b\c" alone makes "a" and "a\b" exist too.
bool CRegFile::KeyExists(std::string_view path) const {
    if (path.empty()) {
        return true;
    }
    for (const Section& section : m_sections) {
        if (section.addressable && (SameName(section.path, path) || IsBelow(section.path, path))) {
            return true;
        }
    }
    return false;
}

std::string CRegFile::SpellingOf(std::string_view path) const {
    for (const Section& section : m_sections) {
        if (section.addressable && (SameName(section.path, path) || IsBelow(section.path, path))) {
            // Folding case does not change the length, so the same number of characters covers the
            // same levels: "soft" against the section "Soft\App" gives "Soft". The first match in
            // file order decides.
            return section.path.substr(0, path.size());
        }
    }
    return std::string(path);
}

// Gives the key's section and makes one when there is none. The caller must have checked that the
// key exists and must set m_modified itself. A new section may move the others, so references
// taken before the call are no longer valid.
CRegFile::Section& CRegFile::SectionOf(std::string_view path) {
    if (Section* section = FindSection(path)) {
        return *section;
    }
    // The key exists through a key below it: its section goes just before that one.
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (it->addressable && IsBelow(it->path, path)) {
            return *m_sections.insert(it, Section{SpellingOf(path), true, "", {}});
        }
    }
    m_sections.push_back(Section{std::string(path), true, "", {}});
    return m_sections.back();
}

// Creates the key and its missing parents; false, with nothing changed, for an invalid path, the
// root or a key that exists already.
bool CRegFile::CreateKey(std::string_view path) {
    if (!IsValidPath(path) || KeyExists(path)) {
        return false;
    }
    // The keys that exist keep their spelling; the new ones take the one given.
    std::string spelled;
    // Walks the path level by level from the top. If only "Soft" exists, "soft\New\X" first picks
    // up the spelling "Soft", then adds "Soft\New" and "Soft\New\X". The last level has no
    // backslash after it, so its end is the path's size and the next start passes the limit.
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view level = path.substr(0, end);
        if (KeyExists(level)) {
            spelled = SpellingOf(level);
        } else {
            spelled = JoinPath(spelled, path.substr(start, end - start));
            m_sections.push_back(Section{spelled, true, "", {}});
        }
        start = end + 1;
    }
    m_modified = true;
    return true;
}

// Removes one key with its values, and only when nothing lies below it. The checks come before the
// first change, so a refusal leaves the file as it was.
CRegFile::DeleteResult CRegFile::DeleteKey(std::string_view path) {
    if (path.empty()) {
        return DeleteResult::kRoot;
    }
    if (!KeyExists(path)) {
        return DeleteResult::kMissing;
    }
    for (const Section& section : m_sections) {
        if (section.addressable && IsBelow(section.path, path)) {
            return DeleteResult::kHasSubkeys;
        }
    }
    // With no key below it, the key has its own section.
    Section* section = FindSection(path);
    // Copied first, because erasing the section makes the pointer to it invalid.
    const std::string spelled = section->path;
    auto position = m_sections.erase(m_sections.begin() + (section - m_sections.data()));
    const size_t slash = spelled.rfind('\\');
    // If "a\b" was the only section, deleting it would make "a" vanish as well, so "a" gets an
    // empty section in the same place. One level is enough: the keys further up exist through it.
    if (slash != std::string::npos && !KeyExists(std::string_view(spelled).substr(0, slash))) {
        // The key above existed only through this one; it stays.
        m_sections.insert(position, Section{spelled.substr(0, slash), true, "", {}});
    }
    m_modified = true;
    return DeleteResult::kDeleted;
}

// Null stands alike for a missing key, a key without a section of its own and a missing value;
// KeyExists tells the first case from the others.
const CRegFile::Value* CRegFile::FindValue(std::string_view path, std::string_view name) const {
    const Section* section = FindSection(path);
    if (section == nullptr) {
        return nullptr;
    }
    for (const Entry& entry : section->entries) {
        if (entry.value && SameName(entry.value->name, name)) {
            return &*entry.value;
        }
    }
    return nullptr;
}

// Lists the values in file order; the list is empty for a missing key as well as for one without
// values.
std::vector<const CRegFile::Value*> CRegFile::Values(std::string_view path) const {
    std::vector<const Value*> values;
    if (const Section* section = FindSection(path)) {
        for (const Entry& entry : section->entries) {
            if (entry.value) {
                values.push_back(&*entry.value);
            }
        }
    }
    return values;
}

bool CRegFile::SetValue(std::string_view path, std::string_view name, uint32_t type,
                        std::string data) {
    // All checks come before SectionOf, which may add a section, so a refused call leaves the file
    // unchanged. The key must exist; it is not created here.
    if (!IsValidPath(path) || !IsValidValueName(name) || !KeyExists(path)) {
        return false;
    }
    Section& section = SectionOf(path);
    if (Entry* entry = FindEntry(section, name)) {
        entry->value->type = type;
        entry->value->data = std::move(data);
        // With the source text gone, Write encodes the new data; otherwise it would put out the
        // old line. The name keeps its earlier spelling.
        entry->raw.clear();
    } else {
        section.entries.push_back(Entry{Value{std::string(name), type, std::move(data)}, ""});
    }
    m_modified = true;
    return true;
}

// Lists only the keys with a section of their own, in file order. Parents that exist just through
// a subkey are left out, and a section for the root appears as an empty path.
std::vector<std::string> CRegFile::KeyPaths() const {
    std::vector<std::string> paths;
    for (const Section& section : m_sections) {
        if (section.addressable) {
            paths.push_back(section.path);
        }
    }
    return paths;
}
