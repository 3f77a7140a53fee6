#pragma once

// Where a window opens beside another one, on rectangles in screen pixels: the new window goes
// next to the other where the screen's available area has room for it, so that the other stays
// in view. No window system is asked; the caller gives the rectangles and moves the window.
class CWindowPlacement {
  public:
    // A rectangle in screen pixels: its top-left corner and its size (never negative).
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;

        int Right() const { return x + width; }    // one past the last column
        int Bottom() const { return y + height; }  // one past the last row
        bool operator==(const Rect&) const = default;
    };

    // Pixels left between the two windows.
    static constexpr int kGap = 8;

    // The place of a window of `width` by `height` beside `other`, wholly inside `available`:
    // to the right of `other`, else below it, else to its left, else above it, each with kGap
    // between them and slid along that side only as far as it must to stay inside `available`.
    // When none of the four has room, the place inside `available` that covers the least of
    // `other` (the first of equal ones in that order). A window larger than `available` starts
    // at its top-left corner, so that its title stays reachable.
    static Rect Beside(const Rect& other, int width, int height, const Rect& available);

    // The area the two rectangles share, in square pixels.
    static long long Overlap(const Rect& a, const Rect& b);
};
