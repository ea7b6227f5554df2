#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
// Where the player's sprite shows in a screenshot: the centre of the coloured (neither black
// nor white) pixels in a horizontal band of the window, and their summed brightness.
struct Blob
{
    bool found = false;
    double x = 0.0; // in window fractions, 0 left .. 1 right
    double brightness = 0.0;
    int pixels = 0;
};

Blob FindPlayer(const scene::Image& shot, std::pair<int, int> origin, int width, int height, double bandCentre,
                double bandHalf)
{
    Blob blob;
    double sumX = 0.0;
    const int top = origin.second + static_cast<int>((bandCentre - bandHalf) * height);
    const int bottom = origin.second + static_cast<int>((bandCentre + bandHalf) * height);
    for (int y = top; y < bottom; ++y)
    {
        for (int x = origin.first; x < origin.first + width; ++x)
        {
            scene::Rgb c = shot.At(x, y);
            const int sum = c.r + c.g + c.b;
            const bool white = c.r > 200 && c.g > 200 && c.b > 200;
            if (sum < 45 || white)
                continue;
            ++blob.pixels;
            sumX += x - origin.first;
            blob.brightness += sum;
        }
    }
    if (blob.pixels > 20)
    {
        blob.found = true;
        blob.x = sumX / blob.pixels / width;
    }
    return blob;
}
}

// The player in a room of its own, driven by the keyboard: it walks right with D, rolls half
// transparent with Space + D, walks on into a pit by the room's right entry, where every fall
// puts it back onto the pit until its two points of health are gone; the screen fades and the
// player stands again at (0, -300) in "OrganicZone_A1", where D walks it right again.
//
// The window is made windowed and small first, as in the physics scene, so that frames are
// short enough for the physics step on the software renderer. Even so many frames are longer
// than the step's limit and move nothing while lifetimes run on: the room's own archetypes give
// the roll five seconds, the bullets thirty and their impacts a second, and the player two
// points of health.
TEST(PlayerScene, WalksRollsFallsDiesAndWalksAgainAfterTheRespawn)
{
    GameDriver game("PlayerScene");
    ASSERT_TRUE(scene::OpenFixture(game, "PlayerScene"));

    scene::Image shot;
    int width = 1920, height = 1080;
    std::pair<int, int> origin{0, 0};
    auto look = [&](double band, const char* name = "shot.png", double half = 0.07) {
        if (!scene::Capture(game, name, shot))
            return Blob();
        return FindPlayer(shot, origin, width, height, band, half);
    };
    // Waits until a blob found in the band holds the condition.
    auto waitForBlob = [&](Blob& blob, double band, double half, const char* name, const std::function<bool()>& holds) {
        return GameDriver::WaitFor(
            [&] {
                blob = look(band, name, half);
                return blob.found && holds();
            },
            std::chrono::seconds(400));
    };
    // The first room: the white wall above and the player right of the centre.
    ASSERT_TRUE(scene::WaitForScene(game, [&] {
        Blob b = look(0.5);
        return b.found && b.x > 0.52;
    })) << game.Stdout();

    ASSERT_TRUE(scene::MakeWindowSmall(game));
    origin = scene::WindowOrigin(game);
    width = 640;
    height = 360;
    // The pointer is read through the same scale as the picture: in the 640 x 360 window one
    // window pixel is three units of the 1920 x 1080 screen space. The gun floats on the line
    // from the player to it.
    auto pointAt = [&](int worldX, int worldY) {
        game.MouseMove(origin.first + (960 + worldX) * width / 1920, origin.second + (540 - worldY) * height / 1080);
    };
    pointAt(-500, 400);
    ASSERT_TRUE(game.WaitFrames(5));

    // Standing: the player at x 200 of 1920.
    Blob start = look(0.5, "stand.png");
    ASSERT_TRUE(start.found);
    EXPECT_NEAR(start.x, (960.0 + 200.0) / 1920.0, 0.06);

    // A click's bullet: with the mouse beyond the wall up left of the player, holding the button
    // fires bullet after bullet, each hitting the wall with its impact just below the wall's line,
    // where the line from the player (200, 0) to the mouse (-500, 400) meets it: near x -300.
    ASSERT_TRUE(game.WaitFrames(2));
    game.MouseDown(1);
    const double impactBand = 0.5 - 272.0 / 1080.0;
    Blob impact;
    const bool hit = waitForBlob(impact, impactBand, 12.0 / 1080.0, "impact.png",
                                 [&] { return std::abs(impact.x - (960.0 - 300.0) / 1920.0) < 0.05; });
    game.MouseUp(1);
    EXPECT_TRUE(hit) << "nothing at the wall near x -300 (" << impact.x << ")";

    // Walking right. Frames slower than the physics step's limit do not move anything, and a
    // busy machine makes many of them: wait for the state, not for a number of frames.
    game.KeyDown("d");
    Blob walked;
    ASSERT_TRUE(waitForBlob(walked, 0.5, 0.07, "walk.png", [&] { return walked.x > start.x + 0.015; }))
        << "the player stays at " << walked.x << " from " << start.x;

    // Rolling (five seconds in this room): half transparent. Space stays down until the picture
    // shows the roll, since a screenshot of a busy machine may come late or the press may reach
    // the game late; a held Space starts no second roll.
    game.KeyDown("space");
    Blob rolling;
    const bool rolled =
        waitForBlob(rolling, 0.5, 0.07, "roll.png", [&] { return rolling.brightness < walked.brightness * 0.8; });
    game.KeyUp("space");
    ASSERT_TRUE(rolled) << "walking " << walked.brightness << ", rolling " << rolling.brightness;

    // On into the pit by the right entry: falls until the health is gone, then the screen fades
    // (the white wall goes dark) and the first level of the zone comes.
    auto wallBrightness = [&] {
        scene::Rgb c = shot.At(origin.first + width / 2, origin.second + static_cast<int>(height * (0.5 - 300.0 / 1080.0)));
        return c.r + c.g + c.b;
    };
    ASSERT_TRUE(GameDriver::WaitFor([&] { return scene::Capture(game, "fade.png", shot) && wallBrightness() < 60; },
                                    std::chrono::seconds(600)))
        << game.Stdout();

    // Respawned at (0, -300): the band 300 pixels below the centre, walking right with D held.
    const double respawnBand = 0.5 + 300.0 / 1080.0;
    Blob back;
    ASSERT_TRUE(GameDriver::WaitFor(
        [&] {
            back = look(respawnBand, "respawn.png");
            return back.found;
        },
        std::chrono::seconds(300)))
        << game.Stdout();
    Blob later;
    ASSERT_TRUE(waitForBlob(later, respawnBand, 0.07, "respawn_walk.png", [&] { return later.x > back.x + 0.015; }))
        << "the player stays at " << later.x << " from " << back.x;
    EXPECT_GT(later.x, 0.5); // from the centre on to the right
    game.KeyUp("d");

    EXPECT_EQ(game.Stdout().find("Level not found"), std::string::npos) << game.Stdout();
    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
