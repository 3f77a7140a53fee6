#include "sheet/CReadableColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kAa = 4.5;

std::string Name(RgbColor c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

// Hue in degrees, none for a grey.
double Hue(RgbColor c) {
    const int high = std::max({c.red, c.green, c.blue});
    const int low = std::min({c.red, c.green, c.blue});
    const double range = high - low;
    if (range == 0) {
        return -1;
    }
    double sixths;
    if (high == c.red) {
        sixths = (c.green - c.blue) / range;
    } else if (high == c.green) {
        sixths = (c.blue - c.red) / range + 2;
    } else {
        sixths = (c.red - c.green) / range + 4;
    }
    return std::fmod(sixths * 60 + 360, 360);
}

// The standings colours of the sheet.
const RgbColor kCaptionColours[] = {
    {0, 120, 0}, {0, 220, 0}, {0, 0, 0}, {220, 0, 0}, {120, 0, 0},
};

// Window backgrounds of light and of dark desktop themes.
const RgbColor kLightBackgrounds[] = {
    {255, 255, 255}, {239, 239, 239}, {246, 245, 244}, {128, 128, 128}, {255, 255, 0},
};
const RgbColor kDarkBackgrounds[] = {
    {35, 38, 41}, {30, 30, 30}, {0, 0, 0}, {100, 100, 100}, {20, 28, 64}, {48, 10, 36}, {0, 0, 255},
};

TEST(CReadableColor, LuminanceAndContrastFollowWcag) {
    EXPECT_DOUBLE_EQ(CReadableColor::RelativeLuminance({0, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(CReadableColor::RelativeLuminance({255, 255, 255}), 1.0);
    EXPECT_NEAR(CReadableColor::RelativeLuminance({255, 0, 0}), 0.2126, 1e-9);
    EXPECT_NEAR(CReadableColor::RelativeLuminance({0, 255, 0}), 0.7152, 1e-9);
    EXPECT_NEAR(CReadableColor::RelativeLuminance({0, 0, 255}), 0.0722, 1e-9);
    // Below the linear limit the curve is a straight line: 10/255 / 12.92.
    EXPECT_NEAR(CReadableColor::RelativeLuminance({10, 10, 10}), 10 / 255.0 / 12.92, 1e-12);
    EXPECT_NEAR(CReadableColor::RelativeLuminance({128, 128, 128}), 0.2158605, 1e-6);

    EXPECT_DOUBLE_EQ(CReadableColor::ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
    EXPECT_DOUBLE_EQ(CReadableColor::ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
    EXPECT_DOUBLE_EQ(CReadableColor::ContrastRatio({90, 40, 10}, {90, 40, 10}), 1.0);
    // The lightest greys that pass AA on white and fail it.
    EXPECT_NEAR(CReadableColor::ContrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.005);
    EXPECT_NEAR(CReadableColor::ContrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.005);
}

TEST(CReadableColor, DarkIsWhereLightTextReadsBetter) {
    for (RgbColor background : kLightBackgrounds) {
        EXPECT_FALSE(CReadableColor::IsDark(background)) << Name(background);
    }
    for (RgbColor background : kDarkBackgrounds) {
        EXPECT_TRUE(CReadableColor::IsDark(background)) << Name(background);
    }
    // The turn lies between these two greys.
    EXPECT_FALSE(CReadableColor::IsDark({118, 118, 118}));
    EXPECT_TRUE(CReadableColor::IsDark({117, 117, 117}));
}

TEST(CReadableColor, ALightBackgroundKeepsEveryColourExactly) {
    for (RgbColor background : kLightBackgrounds) {
        for (RgbColor colour : kCaptionColours) {
            EXPECT_EQ(CReadableColor::OnBackground(colour, background, {40, 40, 40}), colour)
                << Name(colour) << " on " << Name(background);
        }
    }
}

TEST(CReadableColor, ADarkBackgroundGetsTheNearestReadableColourOfTheSameHue) {
    for (RgbColor background : kDarkBackgrounds) {
        for (RgbColor colour : kCaptionColours) {
            if (colour == RgbColor{0, 0, 0}) {
                continue;
            }
            SCOPED_TRACE(Name(colour) + " on " + Name(background));
            const RgbColor shown = CReadableColor::OnBackground(colour, background, {0, 0, 0});
            const double contrast = CReadableColor::ContrastRatio(shown, background);
            EXPECT_GE(contrast, kAa) << Name(shown);
            if (CReadableColor::ContrastRatio(colour, background) >= kAa) {
                EXPECT_EQ(shown, colour) << "a colour that reads already is kept";
                continue;
            }
            EXPECT_NEAR(Hue(shown), Hue(colour), 1.0) << Name(shown);
            // The smallest change: the contrast only just reaches the mark.
            EXPECT_LT(contrast, kAa + 0.25) << Name(shown);
        }
    }
    // Dark red on a dark grey goes lighter, and stays red.
    const RgbColor red = CReadableColor::OnBackground({120, 0, 0}, {30, 30, 30}, {0, 0, 0});
    EXPECT_GT(CReadableColor::RelativeLuminance(red),
              CReadableColor::RelativeLuminance({120, 0, 0}));
    EXPECT_EQ(red.green, red.blue);
    EXPECT_GT(red.red, red.green);
}

TEST(CReadableColor, BlackOnADarkBackgroundIsThePalettesTextColour) {
    struct Case {
        RgbColor background;
        RgbColor text;
    };
    const Case readable[] = {
        {{35, 38, 41}, {252, 252, 252}},
        {{30, 30, 30}, {220, 220, 220}},
        {{20, 28, 64}, {255, 230, 150}},
    };
    for (const Case& c : readable) {
        EXPECT_EQ(CReadableColor::OnBackground({0, 0, 0}, c.background, c.text), c.text)
            << Name(c.background);
    }
    // A text colour of the palette that does not read itself is lightened like any other.
    const RgbColor grey = CReadableColor::OnBackground({0, 0, 0}, {30, 30, 30}, {80, 80, 80});
    EXPECT_GE(CReadableColor::ContrastRatio(grey, {30, 30, 30}), kAa);
    EXPECT_TRUE(grey.red == grey.green && grey.green == grey.blue) << Name(grey);
}

TEST(CReadableColor, TheNearerDirectionWinsJustBelowTheTurn) {
    // On a grey just dark enough to count as dark, black still reaches the mark, so dark red
    // goes darker, a far smaller step than all the way to a pale pink.
    const RgbColor background{117, 117, 117};
    const RgbColor shown = CReadableColor::Readable({120, 0, 0}, background);
    EXPECT_GE(CReadableColor::ContrastRatio(shown, background), kAa);
    EXPECT_LT(CReadableColor::RelativeLuminance(shown),
              CReadableColor::RelativeLuminance({120, 0, 0}))
        << Name(shown);
}

}  // namespace
