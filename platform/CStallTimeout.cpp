/*
 * Supplies the real service's stall limit, which a replacement can override.
 */
#include "platform/CStallTimeout.h"

namespace {
constexpr long kDefaultStallSeconds = 60;
}

long CStallTimeout::Seconds() const {
    return kDefaultStallSeconds;
}
