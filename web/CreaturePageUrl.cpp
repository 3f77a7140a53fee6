/*
 * Builds a creature's page address from fixed parts and an id, which is encoded byte by byte so
 * that characters such as "&" or "#" stay part of the value.
 */
#include "web/CreaturePageUrl.h"

#include "BuildConfig.h"

namespace {

constexpr const char* kScheme = "http://";
constexpr const char* kPartnerHost = GRIMLORE_PARTNER_HOST;
constexpr const char* kPageAndQuery = "/compendium/creature/index.php?action=display&id=";
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string QueryComponent(std::string_view bytes) {
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char byte : bytes) {
        // A plain char may be negative from 0x80 up, and the shift below would then give an index
        // outside kHexDigits.
        const auto c = static_cast<unsigned char>(byte);
        if (IsUnreserved(c)) {
            encoded += byte;
        } else {
            encoded += '%';
            // High half first: 0xE9 gives 14 and 9, so "%E9".
            encoded += kHexDigits[c >> kNibbleBits];
            encoded += kHexDigits[c & kNibbleMask];
        }
    }
    return encoded;
}

std::string CreaturePageUrl(const std::string& faunaId) {
    return std::string(kScheme) + kPartnerHost + kPageAndQuery + QueryComponent(faunaId);
}
