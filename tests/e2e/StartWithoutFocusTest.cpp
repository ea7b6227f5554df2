#include <gtest/gtest.h>

#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
// The first logo (ArtAssets/UI_Screens/UI_logo1.png) fills the screen in dark blues: every part
// of it has a blue of 30 or more, while the start-up fade, or a pause page behind it, is black.
bool LogoShown(const scene::Image& shot)
{
    int blue = 0, samples = 0;
    for (int y = 60; y < 1080; y += 120)
    {
        for (int x = 60; x < 1920; x += 120)
        {
            ++samples;
            if (shot.At(x, y).b >= 24)
                ++blue;
        }
    }
    return samples > 0 && blue * 10 >= samples * 9;
}
}

// A game whose window loses the keyboard focus before its first level is current (another
// window takes it; without a window manager nothing gives it back) still fades in its first
// logo screen: it does not pause behind the opaque fade.
TEST(StartWithoutFocus, TheFirstLogoShows)
{
    GameDriver game("StartWithoutFocus");
    game.Start();
    ASSERT_NE(game.WaitForWindow(), 0u) << "stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    ASSERT_TRUE(game.Focus());
    // The focus goes to the root window at once, long before the start-up fade of 52 frames ends.
    const std::string root = game.RunOnDisplay("xwininfo -root | awk '/Window id:/ {print $4}'");
    ASSERT_FALSE(root.empty());
    game.RunOnDisplay("xdotool windowfocus --sync " + root);

    // Looked at straight from the X server: the logo shows for a few seconds, and a look through
    // files and ImageMagick can take as long on a busy machine.
    scene::Image shot;
    EXPECT_TRUE(GameDriver::WaitFor([&] { return scene::Grab(game, shot) && LogoShown(shot); }))
        << "centre " << scene::ToString(shot.At(960, 540)) << "\n" << game.Stdout();

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
