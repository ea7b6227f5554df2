// The whole world played to the win screen by a bot in process: the real engine and the game's
// own data (a copy in a scratch folder), fixed time steps, the player's controls through the
// input seam. A change that makes the world unfinishable fails here with the room the bot got
// stuck in and what held it there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <GLFW/glfw3.h>

#include "WorldBot.h"
#include "app/Engine.h"
#include "app/Registration.h"
#include "core/EngineGlobals.h"
#include "ui/MenuAction.h"

namespace fs = std::filesystem;

namespace
{
// The game runs in a window this small: the bot needs no picture, and the software renderer's
// cost grows with the pixels drawn. The engine draws every frame at the window's size.
constexpr int WindowWidth = 192, WindowHeight = 108;

Engine* TheEngine = nullptr;
std::string Folder;

class EngineEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        delete TheEngine;
        TheEngine = nullptr;
    }
};
const testing::Environment* const Registered = testing::AddGlobalTestEnvironment(new EngineEnvironment());

// A scratch copy of the game's data folder, made once per process.
void MakeFolder()
{
    if (!Folder.empty())
        return;
    Folder = (fs::temp_directory_path() / ("vorine-bot-" + std::to_string(::getpid()))).string();
    fs::remove_all(Folder);
    fs::copy(VORINE_DATA_DIR, Folder, fs::copy_options::recursive);
    fs::remove_all(fs::path(Folder) / "TraceLogs");
    fs::create_directories(fs::path(Folder) / "TraceLogs");
}

// The game in the scratch folder, started once per process.
Engine& StartGame()
{
    if (TheEngine)
        return *TheEngine;
    MakeFolder();
    fs::current_path(Folder);
    TheEngine = new Engine();
    // The engine's own registry holds every service the layers ask for.
    EXPECT_EQ(MissingServices(TheEngine->GetServices()), std::vector<std::string>());
    // Windowed and small, as a player may resize it.
    glfwSetWindowMonitor(TheEngine->GetWindow(), nullptr, 0, 0, WindowWidth, WindowHeight, GLFW_DONT_CARE);
    FullscreenActive = false;
    return *TheEngine;
}

std::vector<std::string> Levels()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(Folder) / "Levels"))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    return names;
}

void PrintTable(const char* title, const WorldBot::Result& result)
{
    std::printf("\n%s: %s in %.0f s of game time, %d death(s), %d roll(s)\n", title, result.won ? "won" : "not won",
                result.gameSeconds, result.deaths, result.rolls);
    std::printf("  %-22s %10s %10s %8s\n", "room", "clear (s)", "stay (s)", "health");
    for (const WorldBot::Visit& visit : result.visits)
    {
        char clear[16] = "-";
        if (visit.clearSeconds >= 0.0)
            std::snprintf(clear, sizeof clear, "%.1f", visit.clearSeconds);
        std::printf("  %-22s %10s %10.1f %8s\n", visit.level.c_str(), clear, visit.roomSeconds,
                    visit.died ? "died" : std::to_string(static_cast<int>(visit.healthLeft)).c_str());
    }
    std::fflush(stdout);
}

void PlayTheWorld(bool dieOncePerZone)
{
#if defined(__SANITIZE_ADDRESS__)
    // Minutes of play would take several times as long in the sanitizer build, and the engine
    // leaves its systems and game states to the end of the process instead of freeing them.
    GTEST_SKIP() << "not in the sanitizer build";
#endif
    Engine& engine = StartGame();
    WorldBot bot(engine);
    const std::vector<std::string> road = WorldBot::ReadRoad(Folder + "/WORLD.md", Levels());
    ASSERT_GE(road.size(), 2u) << "no road in WORLD.md";
    for (const std::string& room : road)
        ASSERT_NE(room[0], '?') << "the road names a room without a level: " << room.substr(1);
    std::string why;
    ASSERT_TRUE(bot.ToMainMenu(why)) << why;
    const auto wall = std::chrono::steady_clock::now();
    const long frames = bot.FramesRun();
    const WorldBot::Result result = bot.Play(road, dieOncePerZone);
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    PrintTable(dieOncePerZone ? "The world, dying once in each zone" : "The world", result);
    std::printf("  %ld frames in %.1f s on the wall clock (%.2f ms a frame)\n", bot.FramesRun() - frames, wallSeconds,
                1000.0 * wallSeconds / static_cast<double>(std::max(1L, bot.FramesRun() - frames)));
    ASSERT_TRUE(result.failure.empty()) << result.failure;
    EXPECT_TRUE(result.won);
    if (dieOncePerZone)
        EXPECT_EQ(result.deaths, 3) << "one death in each of the three zones";
}
}

TEST(WorldBot, PlaysTheRoadFromThePlayButtonToTheWinScreen)
{
    PlayTheWorld(false);
}

TEST(WorldBot, DiesOnceInEachZoneAndStillReachesTheWinScreen)
{
    PlayTheWorld(true);
}

// A world that cannot be finished: D1's energy orb stands back inside the tracker's circle, where
// it holds the doors shut for good (an orb stays when touched). The bot stops there and says so.
TEST(WorldBot, NamesTheRoomAndWhatHoldsItsDoorsWhenTheWorldCannotBeFinished)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not in the sanitizer build";
#endif
    MakeFolder();
    const std::string path = Folder + "/Levels/OrganicZone_D1.json";
    std::stringstream read;
    read << std::ifstream(path).rdbuf();
    const std::string original = read.str();
    // The orb's own translation, the first one after its name.
    std::string broken = original;
    const size_t orb = broken.find("\"objName\": \"EnergyOrb_1\"");
    ASSERT_NE(orb, std::string::npos) << "D1 holds no EnergyOrb_1";
    const size_t open = broken.find('[', broken.find("\"translation\"", orb));
    const size_t close = broken.find(']', open);
    broken.replace(open, close - open + 1, "[-450.0, -250.0]");
    std::ofstream(path) << broken;
    // The game reads its rooms at its start, and afresh for each new game from the main menu.
    Engine& engine = StartGame();
    WorldBot bot(engine);
    std::string why;
    const bool atMenu = bot.ToMainMenu(why);
    const std::vector<std::string> road = WorldBot::ReadRoad(Folder + "/WORLD.md", Levels());
    const WorldBot::Result result = atMenu ? bot.Play(road, false) : WorldBot::Result();
    std::ofstream(path) << original;
    ASSERT_TRUE(atMenu) << why;
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.failure.rfind("OrganicZone_D1: stuck", 0), 0u) << result.failure;
    EXPECT_NE(result.failure.find("door(s) shut with 1 tracked object(s) left: EnergyOrb at (-450, -2"), std::string::npos)
        << result.failure;
}

