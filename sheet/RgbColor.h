#pragma once

#include <cstdint>

// Colour as red, green, blue, each 0 to 255.
struct RgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const RgbColor&) const = default;
};
