#include <gtest/gtest.h>

#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

// The player, a body moving right at 100 pixels per second, walks into a level-exit tile at
// x 500 (a trigger circle): the trigger reports the contact to the tile's behaviour, which asks
// for the level "ExitTarget"; the game fades out and shows that level, whose big green marker
// fills the centre. The first level has nothing green.
//
// As in the physics scene, the window is made windowed and small first, so that frames are short
// enough for the physics step on the software renderer.
TEST(ExitScene, ATriggerReportsThePlayersContactAndTheLevelSwitches)
{
    using scene::Rgb;
    GameDriver game("ExitScene");
    ASSERT_TRUE(scene::OpenFixture(game, "ExitScene"));

    scene::Image shot;
    auto centre = [&] {
        auto origin = scene::WindowOrigin(game);
        GameDriver::WindowInfo info = game.Info();
        int width = info.valid ? info.width : 1920, height = info.valid ? info.height : 1080;
        return shot.At(origin.first + width / 2, origin.second + height / 2);
    };
    auto isGreen = [](const Rgb& c) { return c.g > 120 && c.r < c.g / 2 && c.b < c.g / 2; };
    // The first level is up once the player (blue) shows right of the centre.
    auto firstLevel = [&] {
        if (!scene::Capture(game, "shot.png", shot))
            return false;
        for (int x = 960; x < 1400; x += 4)
        {
            Rgb c = shot.At(x, 540);
            if (c.b > 120 && c.r < c.b / 3)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(scene::WaitForScene(game, firstLevel)) << game.Stdout();
    ASSERT_FALSE(isGreen(centre()));

    ASSERT_TRUE(scene::MakeWindowSmall(game));

    ASSERT_TRUE(GameDriver::WaitFor([&] { return scene::Capture(game, "shot.png", shot) && isGreen(centre()); },
                                    std::chrono::seconds(240)))
        << "centre " << scene::ToString(centre()) << "\n" << game.Stdout();
    EXPECT_EQ(game.Stdout().find("Level not found"), std::string::npos) << game.Stdout();

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
