/*
 * Builds the address by plain concatenation around a host macro, so an id of 42 makes it end in
 * "id=42".
 */
#include "web/CreaturePageUrl.h"

#include "BuildConfig.h"

namespace {

constexpr const char* kScheme = "http://";
constexpr const char* kPartnerHost = GRIMLORE_PARTNER_HOST;
constexpr const char* kPageAndQuery = "/compendium/creature/index.php?action=display&id=";

}  // namespace

std::string CreaturePageUrl(const std::string& faunaId) {
    return std::string(kScheme) + kPartnerHost + kPageAndQuery + faunaId;
}
