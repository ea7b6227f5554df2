// Debug lines and circles over the finished frame.
#include <cmath>

#include "GraphicsTestSupport.h"
#include "graphics/DebugDraw.h"

namespace
{
// Smoothed thin lines cover a pixel partly: the brightest pixel of the 5 x 5 block around the
// point stands for the line.
std::array<uint8_t, 4> Brightest(float x, float y)
{
    // World origin is the window's centre with y upwards, so (0, 100) maps to pixel (960, 440) and
    // the block spans 958 to 962 by 438 to 442.
    std::vector<uint8_t> block = GLTestContext::Pixels(static_cast<int>(960.0f + x) - 2, static_cast<int>(540.0f - y) - 2, 5, 5);
    std::array<uint8_t, 4> best{0, 0, 0, 0};
    for (size_t i = 0; i < block.size(); i += 4)
    {
        // The strict comparison keeps the first of equally bright pixels; an all-black block
        // leaves the zeros.
        if (block[i] + block[i + 1] + block[i + 2] > best[0] + best[1] + best[2])
            best = {block[i], block[i + 1], block[i + 2], block[i + 3]};
    }
    return best;
}
}

// Smoothing blends a thin line with the black behind it: the hue is what counts.
testing::AssertionResult Shows(const std::array<uint8_t, 4>& p, bool red, bool green, bool blue)
{
    const bool want[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i)
    {
        // A wanted channel needs at least 90 and an unwanted one at most 30, so a value from 31 to
        // 89 fails either way.
        if (want[i] ? p[i] < 90 : p[i] > 30)
            return testing::AssertionFailure() << "colour (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ")";
    }
    return testing::AssertionSuccess();
}

using DebugDrawing = GraphicsTest;

TEST_F(DebugDrawing, LinesAndCirclesAppearOnlyWhileSwitchedOn)
{
    MakeCamera();
    DebugDraw system;
    DebugLines lines;
    DebugCircle circle;
    lines.AddLine({-400.0f, 100.0f}, {400.0f, 100.0f});
    lines.AddLineCoords(-300.0f, -200.0f, -300.0f, 200.0f);
    circle.SetCircle(300.0f, -200.0f, 80.0f);

    RenderFrame();
    EXPECT_TRUE(ColourNear(WorldPixel(0.0f, 100.0f), 0, 0, 0)) << "off by default";

    DebugDrawOn = true;
    RenderFrame();
    EXPECT_TRUE(Shows(Brightest(0.0f, 100.0f), false, true, false));
    EXPECT_TRUE(Shows(Brightest(-300.0f, 0.0f), false, true, false));
    // The circle's rightmost point, 300 + 80, then its topmost, -200 + 80.
    EXPECT_TRUE(Shows(Brightest(380.0f, -200.0f), true, true, false));
    EXPECT_TRUE(Shows(Brightest(300.0f, -120.0f), true, true, false));
    EXPECT_TRUE(ColourNear(Brightest(300.0f, -200.0f), 0, 0, 0)) << "an outline, not a disc";
    EXPECT_TRUE(ColourNear(Brightest(0.0f, 300.0f), 0, 0, 0));

    // The switch stays on here, so the black pixel below can only come from the emptied buffer.
    lines.Clear();
    RenderFrame();
    EXPECT_TRUE(ColourNear(Brightest(0.0f, 100.0f), 0, 0, 0));
    // The switch outlives the test, and the check at the top relies on finding it off.
    DebugDrawOn = false;
}

TEST_F(DebugDrawing, BuffersKeepTheirBounds)
{
    DebugLines lines;
    for (int i = 0; i < 300; ++i)
        lines.AddLine({0.0f, 0.0f}, {1.0f, static_cast<float>(i)});
    // The count is in floats: 256 segments of two ends with three coordinates each make 1536, and
    // the last 44 of the 300 are dropped.
    EXPECT_EQ(lines.GetCount(), 1536);
    lines.AddLineCoords(5.0f, 5.0f, 6.0f, 6.0f);
    EXPECT_EQ(lines.GetCount(), 1536);
    EXPECT_FLOAT_EQ(lines.points[1535], 1.0f) << "the 256th segment's end, AddLine puts z = 1";
    lines.Clear();
    lines.AddLineCoords(5.0f, 5.0f, 6.0f, 6.0f);
    EXPECT_EQ(lines.GetCount(), 6);

    DebugCircle circle;
    circle.SetCircle(0.0f, 0.0f, 10.0f);
    // Point i lies at (i + 1) steps of 2π / 64, so the last of 64 closes the turn at (10, 0) and
    // point 0 is already one step round.
    EXPECT_NEAR(circle.points[63 * 3], 10.0f, 1e-4);
    EXPECT_NEAR(circle.points[63 * 3 + 1], 0.0f, 1e-4);
    EXPECT_NEAR(circle.points[0], 10.0f * std::cos(0.09817477f), 1e-5);
    EXPECT_NEAR(circle.points[1], 10.0f * std::sin(0.09817477f), 1e-5);

    // Compared relative to this size because lines is itself still listed.
    const size_t listed = DebugLineList.size();
    {
        DebugLines temporary;
        EXPECT_EQ(DebugLineList.size(), listed + 1);
    }
    EXPECT_EQ(DebugLineList.size(), listed);
}
