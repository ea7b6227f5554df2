#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
using scene::CurrentView;
using scene::Rgb;
using scene::View;

bool IsRed(const Rgb& c) { return c.r > 120 && c.g < c.r / 3 && c.b < c.r / 3; }
bool IsBlue(const Rgb& c) { return c.b > 120 && c.r < c.b / 3 && c.g < c.b / 2; }

// The world x of the leftmost body pixel on the body's row; -10000 when there is none.
float LeftEdge(const scene::Image& shot, const View& view, float worldY, bool (*isBody)(const Rgb&))
{
    int y = view.ScreenY(worldY);
    for (int x = view.left; x < view.left + view.width; ++x)
    {
        if (isBody(shot.At(x, y)))
            return view.WorldX(x);
    }
    return -10000.0f;
}

// The fixture level: two bodies (circle colliders of radius 50, sprites 100 pixels wide)
// start at x -300 (left edges at -350) and move right at 100 pixels per second (the velocity of
// their archetypes). The red one, on y 0, meets the solid wall at x 300 and is held with its
// centre 50 from the wall: left edge 200. The blue one, on y -250, meets the trigger wall at x
// 300, which reports the contact but pushes nothing, passes it and is held by a second solid
// wall at x 600: left edge 500.
constexpr float StartEdge = -350.0f;
constexpr float RedStopEdge = 200.0f;
constexpr float BlueStopEdge = 500.0f;
constexpr float RedY = 0.0f, BlueY = -250.0f;
}

// A moving body is stopped by a wall and stays there; a second body passes through a trigger
// (which is never pushed and pushes nothing) and is stopped by the wall behind it.
//
// The physics step drops frames longer than 0.1 s, and a full-screen frame with the blur passes
// can take longer under software rendering: the window is made windowed (F11) and small, which
// makes the renderer remake its framebuffers at that size and the frames short.
TEST(PhysicsScene, AMovingBodyIsStoppedByAWallAndPassesATrigger)
{
    GameDriver game("PhysicsScene");
    ASSERT_TRUE(scene::OpenFixture(game, "PhysicsScene"));

    scene::Image shot;
    View view = CurrentView(game);
    std::vector<float> redEdges, blueEdges;
    auto look = [&] {
        if (!scene::Capture(game, "shot.png", shot))
            return false;
        redEdges.push_back(LeftEdge(shot, view, RedY, IsRed));
        blueEdges.push_back(LeftEdge(shot, view, BlueY, IsBlue));
        return true;
    };
    // The scene is up once the fade is over: the wall shows its own white.
    auto shown = [&] {
        return look() && scene::Near(shot.At(view.ScreenX(300), view.ScreenY(100)), Rgb{240, 240, 240}, 3) &&
               redEdges.back() > -10000.0f && blueEdges.back() > -10000.0f;
    };
    ASSERT_TRUE(scene::WaitForScene(game, shown))
        << "wall " << scene::ToString(shot.At(view.ScreenX(300), view.ScreenY(100))) << "\n" << game.Stdout();
    // Where the bodies were first seen: at the start, or on their way when frames are short.
    const float firstRed = redEdges.back();
    const float firstBlue = blueEdges.back();
    EXPECT_LT(firstRed, RedStopEdge - 150.0f);
    EXPECT_LT(firstBlue, 300.0f - 150.0f);

    // Windowed, then small. The level "Logo1" cannot be paused, so the focus lost meanwhile
    // stops nothing.
    ASSERT_TRUE(scene::MakeWindowSmall(game));
    view = CurrentView(game);

    // Both bodies come to rest: the red one at the wall, the blue one behind the trigger.
    auto near = [](float edge, float expected) { return std::abs(edge - expected) <= 12.0f; };
    ASSERT_TRUE(GameDriver::WaitFor(
        [&] { return look() && near(redEdges.back(), RedStopEdge) && near(blueEdges.back(), BlueStopEdge); },
        std::chrono::seconds(180)))
        << "red left edge " << redEdges.back() << ", blue left edge " << blueEdges.back() << "\n"
        << game.Stdout().substr(0, 2000);

    // They were seen on their way (the motion is continuous, not a jump to the end) ...
    auto seenBetween = [](const std::vector<float>& edges, float from, float to) {
        for (float e : edges)
        {
            if (e > from + 12.0f && e < to - 12.0f)
                return true;
        }
        return false;
    };
    auto list = [](const std::vector<float>& edges) {
        std::string text;
        for (float e : edges)
        {
            if (e > -10000.0f)
                text += std::to_string(static_cast<int>(e)) + " ";
        }
        return text;
    };
    EXPECT_TRUE(seenBetween(redEdges, StartEdge, RedStopEdge)) << "red left edges seen: " << list(redEdges);
    EXPECT_TRUE(seenBetween(blueEdges, StartEdge, BlueStopEdge)) << "blue left edges seen: " << list(blueEdges);

    // ... and they stay where they stopped while the game runs on.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(game.WaitFrames(30, std::chrono::seconds(120)));
        ASSERT_TRUE(look());
        EXPECT_TRUE(near(redEdges.back(), RedStopEdge)) << "red left edge " << redEdges.back();
        EXPECT_TRUE(near(blueEdges.back(), BlueStopEdge)) << "blue left edge " << blueEdges.back();
    }

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
