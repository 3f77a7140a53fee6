/*
 * Decides for a whole text at once whether its bytes are UTF-8 or Windows-1252, and converts
 * accordingly. IsValidUtf8() makes that choice for both ToDisplay() and ToUtf8(), so the two agree
 * on every text. A single malformed sequence makes the entire text Windows-1252; an empty text
 * counts as UTF-8.
 */
#include "app/CTextCodec.h"

#include <array>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the unassigned ones map to the C1 control of that value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool CTextCodec::IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned int code = 0;
        // The lead bytes 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte
        // sequences start at 0xC2.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid, and the check keeps the loop below
        // within the bytes.
        if (i + length > n) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const unsigned char d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

QString CTextCodec::ToDisplay(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Only this range differs from Latin-1: 0x80 becomes U+20AC from the table, while 0xE9 is
        // U+00E9 directly.
        if (c >= 0x80 && c <= 0x9F) {
            text.append(QChar(kHighControls[c - 0x80]));
        } else {
            text.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return text;
}

// This does not undo ToDisplay() for Windows-1252 texts: the byte E9 comes back as C3 A9.
std::string CTextCodec::FromDisplay(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

std::string CTextCodec::ToUtf8(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : FromDisplay(ToDisplay(bytes));
}
