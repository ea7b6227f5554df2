#include <gtest/gtest.h>

#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
using scene::Rgb;

// The camera behaviour holds the camera at the origin: world (x, y) is screen (960 + x, 540 - y).
int ScreenX(int worldX) { return 960 + worldX; }
int ScreenY(int worldY) { return 540 - worldY; }

// The sprite sheet ArtAssets/GreySheet.png: one row of two cells, frame 1 grey 100, frame 2
// grey 50. The light-receiving shader adds, per light within its radius, colour × luminosity ×
// (1 − distance / radius)² of the sprite's own colour. The lamp: colour (1, 0.5, 0), luminosity
// 1, radius 250, at (−150, 0).
struct Frame
{
    Rgb atLamp;    // distance 0: grey × (2, 1.5, 1)
    Rgb halfway;   // distance 125: grey × (1.25, 1.125, 1)
    Rgb unlit;     // distance 300, outside the radius: the sheet's grey
};
const Frame Frames[2] = {
    {{200, 150, 100}, {125, 112, 100}, {100, 100, 100}}, // frame 1, grey 100
    {{100, 75, 50}, {62, 56, 50}, {50, 50, 50}},      // frame 2, grey 50
};

// The points looked at, in world units: at the lamp, halfway to its radius to the right and
// straight above it (the light is round), and outside its radius.
struct Probe
{
    const char* what;
    int x, y;
    Rgb Frame::*expected;
};
const Probe Probes[] = {
    {"at the lamp", -150, 0, &Frame::atLamp},
    {"halfway, to the right", -25, 0, &Frame::halfway},
    {"halfway, above", -150, 125, &Frame::halfway},
    {"outside the light", 150, 0, &Frame::unlit},
};

Rgb At(const scene::Image& shot, const Probe& p)
{
    return shot.At(ScreenX(p.x), ScreenY(p.y));
}

// Which frame a screenshot shows, lit as expected at every probe; -1 when none (also while the
// start-up fade still darkens the scene).
int FrameShown(const scene::Image& shot)
{
    for (int i = 0; i < 2; ++i)
    {
        bool all = true;
        for (const Probe& p : Probes)
            all = all && scene::Near(At(shot, p), Frames[i].*p.expected, 3);
        if (all)
            return i;
    }
    return -1;
}

std::string Describe(const scene::Image& shot)
{
    std::string text;
    for (const Probe& p : Probes)
        text += std::string(p.what) + " " + scene::ToString(At(shot, p)) + "; ";
    return text;
}
}

// A grey sprite of scale 4 (428 pixels) at the origin, animated by a grid animation of two
// frames at one frame per second, drawn with the light-receiving shader and lit by an orange
// point light at its left: the lamp colours the sprite's pixels (red most, green half, blue not
// at all, fading with distance), the part outside the light's radius keeps the sheet's grey, and
// the frame changes between screenshots, lit the same way in both frames.
TEST(LightScene, AnAnimatedSpriteIsLitByAColouredPointLight)
{
    GameDriver game("LightScene");
    ASSERT_TRUE(scene::OpenFixture(game, "LightScene"));

    scene::Image shot;
    auto shown = [&] { return scene::Capture(game, "shot.png", shot) && FrameShown(shot) >= 0; };
    ASSERT_TRUE(scene::WaitForScene(game, shown))
        << "no frame lit as expected: " << Describe(shot) << "\n" << game.Stdout();

    // The frame seen first gives way to the other one, lit the same way.
    const int first = FrameShown(shot);
    ASSERT_TRUE(GameDriver::WaitFor(
        [&] {
            int frame = scene::Capture(game, "shot.png", shot) ? FrameShown(shot) : -1;
            return frame >= 0 && frame != first;
        },
        std::chrono::seconds(120)))
        << "the animation stayed on frame " << first + 1 << ": " << Describe(shot);

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
