#include <gtest/gtest.h>

#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
using scene::Rgb;

// The fixture's camera object stands at (200, 100) and has no camera behaviour that would hold
// it at the origin, so the view is shifted by it: a world point (x, y) is drawn at screen pixel
// (960 + x - 200, 540 - (y - 100)). One world unit is one pixel at 1920 x 1080.
constexpr int CameraX = 200, CameraY = 100;
int ScreenX(int worldX) { return 960 + worldX - CameraX; }
int ScreenY(int worldY) { return 540 - (worldY - CameraY); }

// The fixture images (ArtAssets/Scene*.png), drawn untinted and unlit (no light reaches them).
const Rgb Red{220, 40, 40};
// The blue square is tinted half transparent: over the black background it shows half its
// colour, over the red square the mean of both, provided the red one (further back) was drawn
// first. Drawn the other way round, the depth test would keep the red one out of the overlap,
// which would show the blue-over-black colour.
const Rgb HalfBlue{20, 30, 110};
const Rgb BlueOverRed{130, 50, 130};
const Rgb Green{40, 200, 40};
const Rgb Black{0, 0, 0};
}

// The running game shows the fixture level through its camera, sorted by depth, blurred and
// composited: a red square of scale 2 (214 pixels) at the camera's position, so on the screen
// centre; a half-transparent blue square (107 pixels) overlapping its right part, listed first
// in the level but nearer (depth 1 against 5), so drawn after it and blended over it; two green
// squares, the upper one with a light
// component whose "Bloom" puts it on the glow target, the lower one without. Only the glowing one
// gets the blurred glow around its edge and a brighter inside (scene plus glow). The fixture's
// cursor has no reticle, so nothing of the pointer lands on the pixels the test samples.
TEST(RenderScene, TheFixtureSceneShowsThroughTheCameraWithDepthOrderAndGlow)
{
    GameDriver game("RenderScene");
    ASSERT_TRUE(scene::OpenFixture(game, "RenderScene"));

    scene::Image shot;
    auto at = [&](int worldX, int worldY) { return shot.At(ScreenX(worldX), ScreenY(worldY)); };
    // The red square's centre shows red only when the view follows the camera object: without
    // it the square would be drawn 200 pixels to the right and 100 up, away from the centre.
    auto shown = [&] {
        return scene::Capture(game, "shot.png", shot) && scene::Near(shot.At(960, 540), Red, 3) &&
               scene::Near(at(340, 100), HalfBlue, 3);
    };
    ASSERT_TRUE(scene::WaitForScene(game, shown))
        << "centre " << scene::ToString(shot.At(960, 540)) << "\n" << game.Stdout();
    ASSERT_EQ(shot.Width(), 1920);

    struct Point
    {
        const char* what;
        int x, y;  // world
        Rgb expected;
        int tolerance;
    };
    const Point points[] = {
        {"camera: the red square's centre on the screen centre", CameraX, CameraY, Red, 6},
        {"red square alone (left part)", 130, 100, Red, 6},
        {"red square (214 pixels) just inside its left edge at world x 93", 97, 100, Red, 6},
        {"and just outside", 90, 100, Black, 6},
        {"depth order: blue blended over red where they overlap", 275, 100, BlueOverRed, 6},
        {"blue square alone, over the background", 340, 100, HalfBlue, 6},
        {"plain green square", -200, -150, Green, 6},
        {"just outside the plain green square: no glow", -200 + 53 + 3, -150, Black, 6},
        {"empty background", 0, -300, Black, 6},
    };
    for (const Point& p : points)
    {
        Rgb actual = at(p.x, p.y);
        EXPECT_TRUE(scene::Near(actual, p.expected, p.tolerance))
            << p.what << ": got " << scene::ToString(actual) << ", expected " << scene::ToString(p.expected);
    }

    // The glow: the glowing square's inside is its colour plus the blurred glow of itself, so
    // brighter than the plain one; just outside its edges the blur has spread green onto the
    // black background (3 pixels out), fading further out (19 pixels out: nothing).
    Rgb inside = at(-200, 100);
    EXPECT_GE(inside.g, 250) << scene::ToString(inside);
    EXPECT_GE(inside.r, 70) << scene::ToString(inside);
    EXPECT_LE(inside.r, 90) << scene::ToString(inside);
    for (auto [dx, dy] : {std::pair{53 + 3, 0}, std::pair{-53 - 3, 0}, std::pair{0, 53 + 3}, std::pair{0, -53 - 3}})
    {
        Rgb near = at(-200 + dx, 100 + dy);
        EXPECT_GE(near.g, 25) << "glow at offset " << dx << ", " << dy << ": " << scene::ToString(near);
        EXPECT_GT(near.g, 3 * near.r) << scene::ToString(near);
        auto further = [](int d) { return d > 0 ? d + 16 : d < 0 ? d - 16 : 0; };
        Rgb far = at(-200 + further(dx), 100 + further(dy));
        EXPECT_LE(far.g, 8) << "glow 19 pixels out at offset " << dx << ", " << dy << ": " << scene::ToString(far);
    }

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
