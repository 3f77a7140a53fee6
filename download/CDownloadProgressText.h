#pragma once

#include <cstdint>
#include <string>

// What the download dialog shows for one progress report: the percent done and the byte
// count, worked out from the bytes written so far and the length the server announced.
class CDownloadProgressText {
  public:
    // bytes × 100 ÷ the larger of total and bytes, truncated; 0 when both are 0. So it reaches
    // 100 only when bytes is at least the total, and without a total it is 100 from the first
    // byte on.
    static int Percent(uint32_t bytes, uint32_t total);
    // "75%".
    static std::string PercentText(int percent);
    // "9 of 12 bytes" when a length was announced, else "9 bytes".
    static std::string ByteText(uint32_t bytes, uint32_t total, bool announced);
};
