#include <gtest/gtest.h>

#include <string>

#include "support/GameDriver.h"

namespace
{
const char* const Channels[] = {"sound", "Input", "particles", "Shaders", "TexturesDebug", "mulvet"};

std::string Banner(const std::string& channel)
{
    return std::string(80, '-') + "\n" + channel + "\n";
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
}

// The game opens its full-screen window, answers F11 both ways, writes its trace logs and ends
// with status 0 when the window is asked to close.
TEST(WindowSmoke, OpensTogglesFullScreenAndClosesCleanly)
{
    GameDriver game("WindowSmoke");
    game.Start();
    ASSERT_NE(game.WaitForWindow(), 0u) << "stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    ASSERT_TRUE(game.Focus());

    ASSERT_TRUE(GameDriver::WaitFor([&] { return game.Info().mapped; }));
    GameDriver::WindowInfo info = game.Info();
    EXPECT_EQ(info.width, 1920);
    EXPECT_EQ(info.height, 1080);
    // Full screen without a window manager: the window bypasses it (override-redirect).
    EXPECT_TRUE(info.overrideRedirect);

    std::string shot = game.DataFolder() + "/screen.png";
    ASSERT_TRUE(game.Screenshot(shot));
    EXPECT_EQ(GameDriver::PngSize(shot), std::make_pair(1920, 1080));

    // Each channel opened its log with its banner at start-up.
    for (const char* channel : Channels)
        EXPECT_EQ(game.TraceLog(channel).rfind(Banner(channel), 0), 0u) << channel;

    // F11: to a window and back. The key is held until the game has acted on it.
    game.KeyDown("F11");
    EXPECT_TRUE(GameDriver::WaitFor([&] { return !game.Info().overrideRedirect; }));
    game.KeyUp("F11");
    info = game.Info();
    EXPECT_EQ(info.width, 1920);
    EXPECT_EQ(info.height, 1080);
    ASSERT_TRUE(game.Focus());
    game.KeyDown("F11");
    EXPECT_TRUE(GameDriver::WaitFor([&] { return game.Info().overrideRedirect; }));
    game.KeyUp("F11");
    EXPECT_EQ(game.Info().width, 1920);
    ASSERT_TRUE(game.IsRunning());

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << "stderr:\n" << game.Stderr();
    EXPECT_TRUE(Contains(game.TraceLog("Input"), Banner("Input")));
    EXPECT_TRUE(Contains(game.TraceLog("Input"), "\n\nInput Initialized\n"));
}

// Without a display GLFW cannot start: the message, and a failing exit status.
TEST(WindowSmoke, NoDisplayStopsStartUp)
{
    GameDriver game("NoDisplay");
    game.Start({"DISPLAY=", "WAYLAND_DISPLAY="});
    int status = game.WaitForExit();
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1);
    EXPECT_TRUE(Contains(game.Stdout(), "Error: Could not start GLFW\n")) << game.Stdout();
}

// A required archetype that is missing stops start-up with a message naming it.
TEST(WindowSmoke, MissingRequiredArchetypeIsNamed)
{
    for (const char* archetype : {"Cursor", "Pause_HowTo"})
    {
        SCOPED_TRACE(archetype);
        GameDriver game(std::string("Missing_") + archetype);
        game.RemoveFile(std::string("GameObjectArchetypes/") + archetype + ".json");
        game.Start();
        int status = game.WaitForExit();
        EXPECT_NE(status, 0);
        EXPECT_NE(status, -1);
        std::string message = std::string("Error: Missing archetype \"") + archetype + "\"";
        EXPECT_TRUE(Contains(game.Stdout(), message)) << game.Stdout();
        EXPECT_TRUE(Contains(game.Stderr(), message)) << game.Stderr();
        EXPECT_TRUE(Contains(game.TraceLog("Errors"), message));
    }
}

// A game killed (SIGKILL, nothing runs at its end) leaves in its trace logs every line it had
// written: the start-up's notes are in the files while it runs.
TEST(WindowSmoke, AKilledGameLeavesItsTraceLines)
{
    GameDriver game("KilledGame");
    game.Start();
    ASSERT_NE(game.WaitForWindow(), 0u) << "stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    // The first gameplay level, preloaded at start-up, is read: start-up is over.
    ASSERT_TRUE(GameDriver::WaitFor([&] { return Contains(game.Stdout(), "Successfully parsed OrganicZone_A1\n"); }))
        << game.Stdout();
    game.Stop();
    ASSERT_FALSE(game.IsRunning());
    EXPECT_TRUE(Contains(game.TraceLog("Input"), Banner("Input"))) << game.TraceLog("Input");
    EXPECT_TRUE(Contains(game.TraceLog("Input"), "\n\nInput Initialized\n")) << game.TraceLog("Input");
    EXPECT_TRUE(Contains(game.TraceLog("Shaders"), "\n\nfiles paths, ")) << game.TraceLog("Shaders");
}

// A first level that cannot be read stops the game as a missing archetype does: the file and the
// reason on standard output, standard error and in the error trace, and exit status 1.
TEST(WindowSmoke, AnUnreadableFirstLevelIsNamedAndStopsTheGame)
{
    struct Case
    {
        const char* name;
        const char* text; // the file "Levels/Logo1.json", or null for none
        const char* reason;
    };
    const Case cases[] = {
        {"NoLogo1", nullptr, "Levels/Logo1.json does not exist"},
        {"BrokenLogo1", "{\"name\": \"Logo1\", ", "Levels/Logo1.json is not valid JSON (at byte 18)"},
        {"MaplessLogo1", "{\"name\": \"Logo1\"}", "Levels/Logo1.json has no \"map\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameDriver game(c.name);
        if (c.text)
            game.WriteFile("Levels/Logo1.json", c.text);
        else
            game.RemoveFile("Levels/Logo1.json");
        game.Start();
        EXPECT_EQ(game.WaitForExit(), 1) << game.Stdout();
        const std::string message = std::string("Error: The first level \"Logo1\" cannot be read: ") + c.reason;
        EXPECT_TRUE(Contains(game.Stdout(), message)) << game.Stdout();
        EXPECT_TRUE(Contains(game.Stderr(), message)) << game.Stderr();
        EXPECT_TRUE(Contains(game.TraceLog("Errors"), message)) << game.TraceLog("Errors");
    }
}
