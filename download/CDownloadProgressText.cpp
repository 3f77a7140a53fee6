#include "download/CDownloadProgressText.h"

#include <algorithm>

namespace {

constexpr double kHundred = 100.0;

}  // namespace

int CDownloadProgressText::Percent(uint32_t bytes, uint32_t total) {
    const uint32_t denominator = std::max(total, bytes);
    if (denominator == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<double>(bytes) * kHundred / denominator);
}

std::string CDownloadProgressText::PercentText(int percent) {
    return std::to_string(percent) + "%";
}

std::string CDownloadProgressText::ByteText(uint32_t bytes, uint32_t total, bool announced) {
    // The counts are unsigned: a body past 2 GiB is never shown as a negative number.
    if (announced) {
        return std::to_string(bytes) + " of " + std::to_string(total) + " bytes";
    }
    return std::to_string(bytes) + " bytes";
}
