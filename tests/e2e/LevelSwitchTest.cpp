#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/GameDriver.h"

namespace
{
// One pixel of a PNG screenshot, through ImageMagick: red, green, blue.
std::array<int, 3> PixelAt(const std::string& png, int x, int y)
{
    std::string out = GameDriver::Run("convert '" + png + "' -crop 1x1+" + std::to_string(x) + "+" +
                                      std::to_string(y) + " -depth 8 txt:- | tail -n 1");
    std::array<int, 3> rgb{-1, -1, -1};
    size_t open = out.find('(');
    if (open != std::string::npos)
        std::sscanf(out.c_str() + open + 1, "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
    return rgb;
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(a[i] - b[i]) > 40)
            return false;
    }
    return true;
}

const std::array<int, 3> Red{220, 30, 30};
const std::array<int, 3> Blue{30, 60, 220};
const std::array<int, 3> White{250, 250, 250};

// Screen pixels of the points of the room (origin at the centre, y up).
constexpr int CentreX = 960, CentreY = 540;
constexpr int EntryBottomY = 540 + 370; // the player after entering by side 2
constexpr int StartX = 960 + 300, StartY = 540 - 200; // the player where the level file puts it
}

// The fixture's cursor draws no reticle: the pointer of a new X server stands on the centre
// pixel that the test samples.
// The game starts in the fixture level "Logo1" (red marker) behind the fade; the level
// selector's buttons switch to "RoomB" (blue marker) and back; each time the arriving player is
// given the leaving one's state and stands at the entry side of the request (side 2, the bottom).
TEST(LevelSwitch, AFixtureLevelSwitchesToAnotherAndBack)
{
    GameDriver game("LevelSwitch");
    game.RemoveFile("Levels");
    const std::string fixtures = std::string(VORINE_TEST_DIR) + "/e2e/fixtures/LevelSwitch/";
    for (const char* sub : {"Levels", "GameObjectArchetypes", "ArtAssets"})
        game.AddFixture(fixtures + sub, sub);
    game.Start();
    ASSERT_NE(game.WaitForWindow(), 0u) << "stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    ASSERT_TRUE(game.Focus());
    const std::string shot = game.DataFolder() + "/shot.png";
    auto centreIs = [&](const std::array<int, 3>& colour) {
        return game.Screenshot(shot) && Near(PixelAt(shot, CentreX, CentreY), colour);
    };

    // The first level, with its player where the file puts it (nothing carried yet). A game that
    // starts without the focus does not pause before its first level, so no Escape is needed
    // (on a busy machine the level may take longer than the switch's 52 frames to load, and a
    // blind Escape would pause it).
    auto firstLevel = [&] { return centreIs(Red) && Near(PixelAt(shot, StartX, StartY), White); };
    ASSERT_TRUE(GameDriver::WaitFor(firstLevel)) << game.Stdout();

    // Control + L opens the level selector: one button per level file, in the folder's order.
    game.KeyDown("Control_L");
    game.Tap("l");
    game.KeyUp("Control_L");
    ASSERT_TRUE(game.WaitFrames(3));
    const int buttonX = 80;
    const int buttonY[2] = {96, 119};
    auto click = [&](int button) {
        game.MouseMove(buttonX, buttonY[button]);
        game.WaitFrames(2);
        game.MouseDown(1);
        game.WaitFrames(2);
        game.MouseUp(1);
    };
    // RoomB's button: the selector lists the level files in the order the folder gives them,
    // which the test reads from the same folder.
    int roomB = -1;
    int listed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.DataFolder() + "/Levels"))
    {
        if (entry.path().filename() == "RoomB.json")
            roomB = listed;
        ++listed;
    }
    ASSERT_EQ(listed, 2);
    ASSERT_GE(roomB, 0);
    click(roomB);
    ASSERT_TRUE(GameDriver::WaitFor([&] { return centreIs(Blue) && Near(PixelAt(shot, CentreX, EntryBottomY), White); }))
        << "the arriving player is not at the entry side";

    // And back to the first level: the same level again, its player moved to the entry side.
    click(1 - roomB);
    ASSERT_TRUE(GameDriver::WaitFor([&] { return centreIs(Red) && Near(PixelAt(shot, CentreX, EntryBottomY), White); }))
        << game.Stdout();
    EXPECT_FALSE(Near(PixelAt(shot, StartX, StartY), White));
    EXPECT_EQ(game.Stdout().find("Level not found"), std::string::npos) << game.Stdout();

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
