#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
using scene::Image;
using scene::Rgb;

// Which of the game's full-screen images the screen shows. Each look grabs the screen straight
// from the X server: a logo shows for a few seconds, and a look through files and ImageMagick
// can take as long on a busy machine.
class ScreenReader
{
public:
    explicit ScreenReader(GameDriver& game) : game(game), names(game, {"logo1", "logo2", "mainMenu", "credits1", "credits2"}) {}

    // The name of the closest image; "unsure" when a second one is nearly as close, "" when the
    // screen could not be read.
    std::string Now()
    {
        last = scene::Grab(game, screen) ? names.Name(screen) : "";
        return last;
    }

    // Waits until the screen shows name; every screen seen meanwhile is counted in seen.
    bool WaitFor(const std::string& name, std::chrono::seconds timeout = std::chrono::seconds(240))
    {
        return GameDriver::WaitFor(
            [&] {
                std::string now = Now();
                ++seen[now];
                return now == name;
            },
            timeout);
    }

    // The colour at a point of the last look.
    Rgb At(int x, int y) const { return screen.At(x, y); }

    std::map<std::string, int> seen;
    std::string last;

private:

    GameDriver& game;
    scene::ScreenNames names;
    Image screen;
};

// A point on the body of a button centred at screen pixel (x, y): left of the centre, above the
// middle, and higher up where a long label (CREDITS) covers the first point.
bool ButtonAt(ScreenReader& screen, int x, int y)
{
    return scene::IsMenuButton(screen.At(x - 100, y - 12)) || scene::IsMenuButton(screen.At(x - 100, y - 20));
}

// A left click: the button is held for two frames of the game. A click that ends the game is
// released as soon as the game has gone.
void Click(GameDriver& game, int x, int y, bool ends = false)
{
    game.MouseMove(x, y);
    game.WaitFrames(2);
    game.MouseDown(1);
    if (ends)
        GameDriver::WaitFor([&] { return !game.IsRunning(); });
    else
        game.WaitFrames(2);
    game.MouseUp(1);
}

// Starts the game and waits for the first logo. A game that starts without the focus does not
// pause on its logos, so nothing needs resuming.
void StartAtFirstLogo(GameDriver& game, ScreenReader& screen)
{
    ASSERT_NE(game.WaitForWindow(), 0u) << game.Stdout() << game.Stderr();
    ASSERT_TRUE(game.Focus());
    ASSERT_TRUE(screen.WaitFor("logo1")) << "last screen: " << screen.last << "\n" << game.Stdout();
}

// Starts the game and skips its logos with Space; true once the main menu shows.
bool StartAtMainMenu(GameDriver& game, ScreenReader& screen)
{
    StartAtFirstLogo(game, screen);
    if (testing::Test::HasFatalFailure())
        return false;
    game.Tap("space");
    return screen.WaitFor("mainMenu");
}

// The game's data with the fixture of the menu tests: the logo and credits screens hold for
// 30 seconds. A screen's own timer runs on the frame time while the screen fade steps once
// per frame: with frames of seconds, a short screen would pass behind the fade unseen.
// The first room shows the heads-up display of a player standing still.
void AddMenuFixture(GameDriver& game)
{
    const std::string fixture = std::string(VORINE_TEST_DIR) + "/e2e/fixtures/Menus/";
    game.AddFixture(fixture + "Levels/OrganicZone_A1.json", "Levels/OrganicZone_A1.json");
    for (const char* name : {"RoomFloor", "Player", "GunGem", "Logo1_Screen", "Logo2_Screen", "Credits1_Screen"})
        game.AddFixture(fixture + "GameObjectArchetypes/" + name + ".json",
                        std::string("GameObjectArchetypes/") + name + ".json");
    game.AddFixture(fixture + "ArtAssets/Floor.png", "ArtAssets/Floor.png");
}

// Screen pixels of the buttons (world origin at the screen centre, y up).
constexpr int MenuX = 960 + 480;
constexpr int PlayY = 540 - 150, CreditsY = 540 + 50, QuitY = 540 + 150;
constexpr int YesX = 960 - 150, YesY = 540 + 100;
}

// The logos run their course into the main menu; a hovered button loops its sheet; the main
// menu's quit asks, and yes ends the game with status 0.
TEST(MenuFlow, TheLogosLeadToTheMainMenuWhoseQuitEndsTheGame)
{
    GameDriver game("MenuFlowLogos");
    AddMenuFixture(game);
    ScreenReader screen(game);
    game.Start();
    StartAtFirstLogo(game, screen);
    ASSERT_TRUE(screen.WaitFor("logo2")) << screen.last;
    ASSERT_TRUE(screen.WaitFor("mainMenu")) << screen.last;
    ASSERT_TRUE(GameDriver::WaitFor([&] { return screen.Now() == "mainMenu" && ButtonAt(screen, MenuX, PlayY); }));
    EXPECT_TRUE(ButtonAt(screen, MenuX, QuitY));

    // Hovered, the play button runs through its hover frames: its picture changes.
    game.MouseMove(MenuX + 150, PlayY + 20);
    game.WaitFrames(3);
    const std::string a = game.DataFolder() + "/hover_a.png", b = game.DataFolder() + "/hover_b.png";
    auto crop = [&](const std::string& path) {
        game.Screenshot(path);
        return GameDriver::Run("convert '" + path + "' -crop 360x60+" + std::to_string(MenuX - 180) + "+" +
                               std::to_string(PlayY - 30) + " -depth 8 txt:- | md5sum");
    };
    const std::string first = crop(a);
    EXPECT_TRUE(GameDriver::WaitFor([&] { return crop(b) != first; }, std::chrono::seconds(60)));

    Click(game, MenuX, QuitY);
    ASSERT_TRUE(GameDriver::WaitFor([&] { return screen.Now() != "" && ButtonAt(screen, YesX, YesY); }))
        << "the confirmation did not show";
    Click(game, YesX, YesY, true);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stdout();
}

// In a window of 960 x 540 the picture is the 1920 x 1080 world scaled by one half: a click
// lands on the button drawn under the pointer. Measured from the window's centre in window
// pixels, the pointer over the quit button (world x 480) would stand at world x 240, left of
// every button, and the click would do nothing.
TEST(MenuFlow, AClickInAHalfSizeWindowHitsTheButtonDrawnUnderThePointer)
{
    GameDriver game("MenuFlowHalfWindow");
    AddMenuFixture(game);
    ScreenReader screen(game);
    game.Start();
    ASSERT_TRUE(StartAtMainMenu(game, screen)) << screen.last;

    game.KeyDown("F11");
    const bool windowed = GameDriver::WaitFor([&] { return !game.Info().overrideRedirect; }, std::chrono::seconds(120));
    game.KeyUp("F11");
    ASSERT_TRUE(windowed);
    game.RunOnDisplay("xdotool windowsize " + std::to_string(game.Window()) + " 960 540");
    ASSERT_TRUE(GameDriver::WaitFor([&] { return game.Info().width == 960 && game.Info().height == 540; }));
    ASSERT_TRUE(game.Focus());
    const scene::View view = scene::CurrentView(game);

    // Buttons by their world centres, looked at and clicked where the window draws them.
    auto drawnAt = [&](int worldX, int worldY) {
        screen.Now();
        return scene::IsMenuButton(screen.At(view.ScreenX(worldX - 100.0f), view.ScreenY(worldY + 12.0f)));
    };
    auto clickAt = [&](int worldX, int worldY, bool ends = false) {
        Click(game, view.ScreenX(static_cast<float>(worldX)), view.ScreenY(static_cast<float>(worldY)), ends);
    };
    const int menuX = MenuX - 960, quitY = 540 - QuitY;
    const int yesX = YesX - 960, yesY = 540 - YesY;
    ASSERT_TRUE(GameDriver::WaitFor([&] { return drawnAt(menuX, quitY) && !drawnAt(yesX, yesY); }))
        << "the main menu is not drawn scaled into the window";

    clickAt(menuX, quitY);
    ASSERT_TRUE(GameDriver::WaitFor([&] { return drawnAt(yesX, yesY); }, std::chrono::seconds(120)))
        << "the click on the quit button did not ask for confirmation";
    clickAt(yesX, yesY, true);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stdout();
}

// Space skips the logos straight to the main menu; the credits, confirmed, run and come back to
// the main menu (Space skips them too).
TEST(MenuFlow, SpaceSkipsTheLogosAndTheCreditsComeBackToTheMainMenu)
{
    GameDriver game("MenuFlowSkip");
    AddMenuFixture(game);
    ScreenReader screen(game);
    game.Start();
    StartAtFirstLogo(game, screen);
    game.Tap("space");
    screen.seen.clear();
    ASSERT_TRUE(screen.WaitFor("mainMenu")) << screen.last;
    EXPECT_EQ(screen.seen["logo2"], 0) << "the second logo showed after the skip";
    ASSERT_TRUE(GameDriver::WaitFor([&] { return screen.Now() == "mainMenu" && ButtonAt(screen, MenuX, CreditsY); }));

    Click(game, MenuX, CreditsY);
    ASSERT_TRUE(GameDriver::WaitFor([&] { return screen.Now() != "" && ButtonAt(screen, YesX, YesY); }));
    Click(game, YesX, YesY);
    ASSERT_TRUE(screen.WaitFor("credits1")) << screen.last;
    // The confirmation went with the main menu.
    EXPECT_FALSE(ButtonAt(screen, YesX, YesY));
    game.Tap("space");
    ASSERT_TRUE(screen.WaitFor("mainMenu")) << screen.last;
    game.RequestClose();
    EXPECT_EQ(game.WaitForExit(), 0);
}

// Play leads to the first room with the HUD showing the player's health; Escape pauses it and
// shows the pause page, whose pages switch; quit, yes goes back to the main menu.
TEST(MenuFlow, PlayShowsTheHudAndThePausePagesLeadBackToTheMainMenu)
{
    GameDriver game("MenuFlowPlay");
    AddMenuFixture(game);
    ScreenReader screen(game);
    game.Start();
    ASSERT_TRUE(StartAtMainMenu(game, screen)) << screen.last;
    ASSERT_TRUE(GameDriver::WaitFor([&] { return screen.Now() == "mainMenu" && ButtonAt(screen, MenuX, PlayY); }));

    Click(game, MenuX, PlayY);
    const Rgb floor{32, 128, 64};
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        screen.Now();
        return scene::Near(screen.At(960, 900), floor, 30);
    })) << "the room did not show: " << scene::ToString(screen.At(960, 900));

    // Hearts along the top left: 60 of 100 over five hearts fills the first three.
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        screen.Now();
        Rgb full = screen.At(70, 60);
        return full.r > full.g + 60;
    })) << scene::ToString(screen.At(70, 60));
    Rgb third = screen.At(70 + 72 * 2, 60), fifth = screen.At(70 + 72 * 4, 60);
    EXPECT_GT(third.r, third.g + 60) << scene::ToString(third);
    EXPECT_LT(fifth.r, fifth.g + 60) << scene::ToString(fifth);
    EXPECT_FALSE(scene::Near(fifth, floor, 30)) << "the fifth heart is missing";

    // The reticle stands on the pointer.
    game.MouseMove(600, 700);
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        screen.Now();
        return !scene::Near(screen.At(600, 700), floor, 30);
    }));

    // The pause page stands over the room (which shows around its panel): its buttons tell it.
    auto shows = [&](int x, int y) {
        screen.Now();
        return ButtonAt(screen, x, y);
    };
    game.Tap("Escape");
    ASSERT_TRUE(GameDriver::WaitFor([&] { return shows(960, 340) && shows(960, 740); })) << "no pause page";
    // Options: the main page's buttons go, the option buttons come.
    Click(game, 960, 440);
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        screen.Now();
        return !ButtonAt(screen, 960, 340) && ButtonAt(screen, 960 - 170, 640);
    }));
    // Escape resumes, Escape pauses again on the main page.
    game.Tap("Escape");
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        screen.Now();
        return scene::Near(screen.At(960, 900), floor, 30);
    }));
    game.Tap("Escape");
    ASSERT_TRUE(GameDriver::WaitFor([&] { return shows(960, 740); }));
    Click(game, 960, 740); // quit
    ASSERT_TRUE(GameDriver::WaitFor([&] { screen.Now(); return ButtonAt(screen, YesX, YesY) && !ButtonAt(screen, 960, 340); }));
    Click(game, YesX, YesY);
    ASSERT_TRUE(screen.WaitFor("mainMenu")) << screen.last;
    game.RequestClose();
    EXPECT_EQ(game.WaitForExit(), 0);
}
