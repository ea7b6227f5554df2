#include <gtest/gtest.h>

#include <vector>

#include "graphics/GlowRegions.h"

namespace
{
using Rect = GlowRegions::Rect;
}

// Twenty passes, ten horizontal and ten vertical, each of reach 4 and variance 2.854: the glow
// visibly spreads 22 pixels each way (four deviations of the ten passes' sum, less than their 40
// pixels of support), 23 with the margin.
TEST(GlowRegions, CoveredRectanglesGrowByTheBlursReachAndStayOnTheScreen)
{
    struct Case
    {
        const char* what;
        std::vector<Rect> covered; // AddCovered with these corners (as floats)
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {"one in the middle: one pixel of margin, then the reach", {{900, 500, 1000, 600}},
         {{900 - 1 - 23, 500 - 1 - 23, 1000 + 1 + 23, 600 + 1 + 23}}},
        {"in a corner: clamped to the screen", {{-50, -50, 20, 20}}, {{0, 0, 20 + 1 + 23, 20 + 1 + 23}}},
        {"two far apart stay two", {{100, 100, 150, 150}, {1500, 800, 1550, 850}},
         {{100 - 24, 100 - 24, 150 + 24, 150 + 24}, {1500 - 24, 800 - 24, 1550 + 24, 850 + 24}}},
        {"two that overlap much become their bounding box", {{100, 100, 150, 150}, {180, 100, 230, 150}},
         {{100 - 24, 100 - 24, 230 + 24, 150 + 24}}},
        {"two that overlap at a corner stay two (the box would be larger than both)",
         {{100, 100, 150, 150}, {180, 180, 230, 230}},
         {{100 - 24, 100 - 24, 150 + 24, 150 + 24}, {180 - 24, 180 - 24, 230 + 24, 230 + 24}}},
        {"wholly off the screen: nothing", {{-500, -500, -300, -300}}, {}},
        {"half of the screen or more: the whole screen", {{0, 0, 1400, 800}}, {{0, 0, 1920, 1080}}},
    };
    for (const Case& c : cases)
    {
        GlowRegions glow;
        glow.Begin(1920, 1080, 20);
        for (const Rect& r : c.covered)
            glow.AddCovered(float(r.x0), float(r.y0), float(r.x1), float(r.y1));
        EXPECT_EQ(glow.Regions(), c.expected) << c.what;
        EXPECT_EQ(glow.Any(), !c.expected.empty()) << c.what;
    }
}

TEST(GlowRegions, ReachFollowsThePassCount)
{
    struct Case
    {
        int passes, x, y;
    };
    // Passes alternate, the first horizontal: an odd count has one more horizontal pass. A few
    // passes reach as far as their kernels' support; from four passes one way on, the visible
    // spread (four deviations of the sum) is the nearer.
    for (const Case& c : {Case{20, 23, 23}, Case{1, 5, 1}, Case{3, 9, 5}, Case{0, 1, 1}, Case{6, 13, 13},
                          Case{8, 15, 15}, Case{9, 17, 15}})
    {
        GlowRegions glow;
        glow.Begin(1920, 1080, c.passes);
        EXPECT_EQ(glow.ReachX(), c.x) << c.passes;
        EXPECT_EQ(glow.ReachY(), c.y) << c.passes;
    }
}

TEST(GlowRegions, MergingChainsThroughARowOfRectangles)
{
    // A chain: a overlaps b, b overlaps c, a does not overlap c by itself.
    GlowRegions glow;
    glow.Begin(1920, 1080, 2);
    glow.AddCovered(100, 100, 110, 110);
    glow.AddCovered(600, 100, 610, 110);
    glow.AddCovered(112, 100, 122, 110);
    glow.AddCovered(124, 100, 134, 110);
    glow.AddWholeScreen();
    EXPECT_EQ(glow.Regions(), (std::vector<Rect>{{0, 0, 1920, 1080}}));

    GlowRegions chain;
    chain.Begin(1920, 1080, 2);
    for (float x : {100.0f, 112.0f, 124.0f, 136.0f})
        chain.AddCovered(x, 100, x + 8, 110);
    const std::vector<Rect> regions = chain.Regions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], (Rect{100 - 1 - 5, 100 - 1 - 5, 144 + 1 + 5, 110 + 1 + 5}));
}
