#include "sheet/CReadableColor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kChannelMax = 255.0;
// sRGB to linear light, as WCAG 2.x gives it.
constexpr double kLinearLimit = 0.03928;
constexpr double kLinearSlope = 12.92;
constexpr double kGammaOffset = 0.055;
constexpr double kGamma = 2.4;
constexpr double kRedWeight = 0.2126;
constexpr double kGreenWeight = 0.7152;
constexpr double kBlueWeight = 0.0722;
constexpr double kFlare = 0.05;

constexpr RgbColor kBlack{0, 0, 0};
constexpr RgbColor kWhite{255, 255, 255};

// Halvings of the lightness range searched: far finer than one step of a channel.
constexpr int kSearchSteps = 40;

// Hue in sixths of the colour circle (0 to 6), saturation and lightness from 0 to 1.
struct Hsl {
    double hue;
    double saturation;
    double lightness;
};

double Linear(uint8_t channel) {
    const double c = channel / kChannelMax;
    return c <= kLinearLimit ? c / kLinearSlope
                             : std::pow((c + kGammaOffset) / (1 + kGammaOffset), kGamma);
}

Hsl ToHsl(RgbColor color) {
    const double r = color.red / kChannelMax;
    const double g = color.green / kChannelMax;
    const double b = color.blue / kChannelMax;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    const double range = high - low;
    if (range == 0) {
        return {0, 0, lightness};
    }
    const double saturation = lightness > 0.5 ? range / (2 - high - low) : range / (high + low);
    double hue;
    if (high == r) {
        hue = (g - b) / range;
        if (hue < 0) {
            hue += 6;
        }
    } else if (high == g) {
        hue = (b - r) / range + 2;
    } else {
        hue = (r - g) / range + 4;
    }
    return {hue, saturation, lightness};
}

double HueChannel(double low, double high, double hue) {
    hue = std::fmod(hue + 6, 6);
    if (hue < 1) {
        return low + (high - low) * hue;
    }
    if (hue < 3) {
        return high;
    }
    if (hue < 4) {
        return low + (high - low) * (4 - hue);
    }
    return low;
}

uint8_t Channel(double value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * kChannelMax));
}

// Every channel grows with the lightness, hue and saturation held: so does the luminance.
RgbColor FromHsl(const Hsl& hsl) {
    const double l = hsl.lightness;
    const double s = hsl.saturation;
    const double high = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double low = 2 * l - high;
    return {Channel(HueChannel(low, high, hsl.hue + 2)), Channel(HueChannel(low, high, hsl.hue)),
            Channel(HueChannel(low, high, hsl.hue - 2))};
}

}  // namespace

double CReadableColor::RelativeLuminance(RgbColor color) {
    return kRedWeight * Linear(color.red) + kGreenWeight * Linear(color.green) +
           kBlueWeight * Linear(color.blue);
}

double CReadableColor::ContrastRatio(RgbColor first, RgbColor second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + kFlare) / (std::min(a, b) + kFlare);
}

bool CReadableColor::IsDark(RgbColor background) {
    return ContrastRatio(kWhite, background) > ContrastRatio(kBlack, background);
}

RgbColor CReadableColor::Readable(RgbColor color, RgbColor background) {
    if (ContrastRatio(color, background) >= kMinimumContrast) {
        return color;
    }
    const Hsl hsl = ToHsl(color);
    const auto at = [&hsl](double lightness) {
        return FromHsl({hsl.hue, hsl.saturation, lightness});
    };
    const auto reaches = [&](double lightness) {
        return ContrastRatio(at(lightness), background) >= kMinimumContrast;
    };
    // The nearest lightness that reaches the contrast, above and below the colour's own: the
    // contrast only grows with the distance from the background's luminance, so each is the
    // boundary between the lightnesses that fail and those that reach it.
    const auto boundary = [&](double fails, double passes) {
        for (int i = 0; i < kSearchSteps; ++i) {
            const double middle = (fails + passes) / 2;
            (reaches(middle) ? passes : fails) = middle;
        }
        return passes;
    };
    std::optional<double> lighter;
    std::optional<double> darker;
    if (reaches(1)) {
        lighter = boundary(hsl.lightness, 1);
    }
    if (reaches(0)) {
        darker = boundary(hsl.lightness, 0);
    }
    if (lighter && (!darker || *lighter - hsl.lightness <= hsl.lightness - *darker)) {
        return at(*lighter);
    }
    return darker ? at(*darker) : color;
}

RgbColor CReadableColor::OnBackground(RgbColor color, RgbColor background, RgbColor paletteText) {
    if (!IsDark(background)) {
        return color;
    }
    return Readable(color == kBlack ? paletteText : color, background);
}
