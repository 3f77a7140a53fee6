/*
 * Tests where a window of a given size is put beside another one within the available area of a
 * screen. Each row of a single table gives the area, the other window, the size and the rectangle
 * expected. The loop compares the result and then checks, apart from the expected numbers, that a
 * window which can fit in the area lies wholly inside it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CWindowPlacement.h"

namespace {

using Rect = CWindowPlacement::Rect;

// Rectangles are x, y, width, height, and an edge is the position plus the size: {100, 100, 600,
// 500} ends at 700, so with the gap of 8 its right neighbour starts at 708.
struct PlacementCase {
    const char* what;
    Rect available;
    Rect other;
    int width;
    int height;
    Rect expected;
};

// Right, else below, else left, else above, 8 pixels away; else where it covers the least.
TEST(CWindowPlacementTest, BesideWhereTheScreenHasRoom) {
    const Rect fullHd{0, 0, 1920, 1080};
    // In the row that slides up, 900 + 400 would end at 1300 on a screen 1080 high, so y becomes
    // 1080 - 400 = 680. In the exact fit, 1000 + 8 + 300 is just 1308. Below the centred window, y
    // is 353 + 318 + 8 = 679.
    const std::vector<PlacementCase> cases = {
        {"room to the right", fullHd, {100, 100, 600, 500}, 300, 200, {708, 100, 300, 200}},
        {"right side, slid up to stay on screen",
         fullHd,
         {100, 900, 600, 150},
         300,
         400,
         {708, 680, 300, 400}},
        {"right fits to the last pixel",
         {0, 0, 1308, 800},
         {0, 0, 1000, 500},
         300,
         200,
         {1008, 0, 300, 200}},
        // A centred window on 1280x1024 with 353 pixels free under it and too few beside it.
        {"below when the right has no room",
         {0, 0, 1280, 1024},
         {190, 353, 900, 318},
         380,
         276,
         {190, 679, 380, 276}},
        {"left of a window at the right edge",
         fullHd,
         {1300, 100, 600, 800},
         300,
         400,
         {992, 100, 300, 400}},
        {"above a window across the bottom",
         fullHd,
         {0, 600, 1920, 400},
         300,
         400,
         {0, 192, 300, 400}},
        {"on a second screen under a panel",
         {1920, 30, 1280, 994},
         {2000, 100, 700, 600},
         400,
         300,
         {2708, 100, 400, 300}},
        {"beside a window partly off the screen",
         fullHd,
         {-300, 100, 600, 500},
         300,
         200,
         {308, 100, 300, 200}},
        // No side has room: the top-right corner covers 180 x 200 of it, less than any other.
        {"least covered when no side has room",
         fullHd,
         {200, 100, 1500, 900},
         400,
         300,
         {1520, 0, 400, 300}},
        {"a window filling the screen: the right side pushed in",
         fullHd,
         {0, 0, 1920, 1080},
         300,
         200,
         {1620, 0, 300, 200}},
        {"larger than the screen: its top-left corner",
         fullHd,
         {100, 100, 600, 500},
         2000,
         1200,
         {0, 0, 2000, 1200}},
    };
    for (const PlacementCase& c : cases) {
        const Rect got = CWindowPlacement::Beside(c.other, c.width, c.height, c.available);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << got.x << ", " << got.y << " "
                                   << got.width << "x" << got.height;
        // A window larger than the area in either direction cannot lie inside it, so the bounds
        // are not asked of it; its row expects the corner of the area instead.
        if (c.width <= c.available.width && c.height <= c.available.height) {
            EXPECT_GE(got.x, c.available.x) << c.what;
            EXPECT_GE(got.y, c.available.y) << c.what;
            EXPECT_LE(got.Right(), c.available.Right()) << c.what;
            EXPECT_LE(got.Bottom(), c.available.Bottom()) << c.what;
        }
    }
}

}  // namespace
