#include "app/CWindowPlacement.h"

#include <algorithm>
#include <array>

namespace {

using Rect = CWindowPlacement::Rect;

// `start` moved as little as it must so that `length` from it lies within [low, high); `low`
// when it cannot.
int SlideInto(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

}  // namespace

long long CWindowPlacement::Overlap(const Rect& a, const Rect& b) {
    const long long width = std::min(a.Right(), b.Right()) - std::max(a.x, b.x);
    const long long height = std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y);
    return width > 0 && height > 0 ? width * height : 0;
}

CWindowPlacement::Rect CWindowPlacement::Beside(const Rect& other, int width, int height,
                                                const Rect& available) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const auto alongX = [&](int x) { return SlideInto(x, width, available.x, available.Right()); };
    const auto alongY = [&](int y) {
        return SlideInto(y, height, available.y, available.Bottom());
    };
    // Right, below, left, above: each touching its side of `other` across the gap.
    const std::array<Rect, 4> sides = {{
        {other.Right() + kGap, alongY(other.y), width, height},
        {alongX(other.x), other.Bottom() + kGap, width, height},
        {other.x - kGap - width, alongY(other.y), width, height},
        {alongX(other.x), other.y - kGap - height, width, height},
    }};
    for (const Rect& side : sides) {
        if (Inside(side, available)) {
            return side;
        }
    }

    // No side has room: each side's place pushed back inside the area, and the area's corners.
    std::array<Rect, 8> inside{};
    for (size_t i = 0; i < sides.size(); ++i) {
        inside[i] = {alongX(sides[i].x), alongY(sides[i].y), width, height};
    }
    const int leftmost = available.x;
    const int rightmost = alongX(available.Right());
    const int topmost = available.y;
    const int lowest = alongY(available.Bottom());
    inside[4] = {rightmost, topmost, width, height};
    inside[5] = {rightmost, lowest, width, height};
    inside[6] = {leftmost, lowest, width, height};
    inside[7] = {leftmost, topmost, width, height};
    return *std::min_element(inside.begin(), inside.end(), [&other](const Rect& a, const Rect& b) {
        return Overlap(a, other) < Overlap(b, other);
    });
}
