#pragma once

#include "sheet/RgbColor.h"

// Text colours that stay readable on the window's background, by the contrast measure of
// WCAG 2.x: relative luminance of the sRGB colour, and a contrast ratio of
// (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21 (black on white).
//
// Light or dark: a window background is dark when white text on it has more contrast than
// black text, that is, when its relative luminance is below about 0.18 (a grey darker than
// (118, 118, 118)), which is where a reader starts to prefer light text to dark. The window
// colours of dark desktop themes, greys around (30, 30, 30) to (50, 55, 60), are far below
// it, those of light themes far above; a mid grey of (128, 128, 128) still counts as light.
//
// On a light background the program's colours are painted exactly as they are. On a dark
// one, black stands for the palette's own text colour, and a colour with less than
// kMinimumContrast against the background is replaced by the colour of the same hue and
// saturation (HSL) whose lightness is the nearest to its own that reaches it. White or
// black reaches it on any background, so such a colour always exists.
class CReadableColor {
  public:
    // WCAG AA for text of normal size.
    static constexpr double kMinimumContrast = 4.5;

    // From 0 (black) to 1 (white).
    static double RelativeLuminance(RgbColor color);
    // From 1 to 21; the order of the two colours does not matter.
    static double ContrastRatio(RgbColor first, RgbColor second);
    static bool IsDark(RgbColor background);

    // `color` itself when it has kMinimumContrast against `background`, else the colour of
    // the same hue and saturation with the nearest lightness that has it.
    static RgbColor Readable(RgbColor color, RgbColor background);
    // The colour to paint text of `color` in on `background`, `paletteText` being the
    // palette's text colour: `color` on a light background; on a dark one Readable() of
    // `color`, or of `paletteText` when `color` is black.
    static RgbColor OnBackground(RgbColor color, RgbColor background, RgbColor paletteText);
};
