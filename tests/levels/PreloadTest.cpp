// Background preloading: the level is read on a detached thread, its objects and tiles wait
// outside the world, its exits are preloaded in turn, and errors on the thread are reported and
// leave the game running.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "LevelTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "levels/TileMap.h"
#include "graphics/SpriteComponent.h"
#include "levels/LevelFile.h"

namespace
{
class PreloadTest : public LevelTest
{
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

size_t QueuedSprites()
{
    SpinLockGuard guard(DeferredSpritesLock);
    return GameObjectFactory::DeferredSprites.size();
}

TEST_F(PreloadTest, PreloadsOnAThreadWithItsTwoOutputLines)
{
    testing::internal::CaptureStdout();
    PreloadLevel("RoomA");
    ASSERT_TRUE(WaitForLoaded("RoomA"));
    ASSERT_TRUE(WaitForPreloads());
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t started = out.find("Started parsing level RoomA\n");
    const size_t parsed = out.find("Successfully parsed RoomA\n");
    ASSERT_NE(started, std::string::npos) << out;
    ASSERT_NE(parsed, std::string::npos) << out;
    EXPECT_LT(started, parsed);
    // Its exit leads to RoomB, which was preloaded in turn.
    EXPECT_TRUE(Contains(out, "Successfully parsed RoomB\n")) << out;
    EXPECT_NE(FindLoadedLevel("RoomB"), nullptr);

    Level* level = FindLoadedLevel("RoomA");
    ASSERT_EQ(level->GetObjects().size(), 4u);
    for (GameObject* object : level->GetObjects())
        EXPECT_FALSE(InWorld(object)) << object->GetName();
    // The crate's sprite waits for the main thread, which sets it up once the level is complete
    // (a frame sets up its share of the queue, the next frames the rest).
    EXPECT_GE(QueuedSprites(), 1u);
    FramesUntil([] { return QueuedSprites() == 0; }, 100);
    EXPECT_EQ(QueuedSprites(), 0u);

    // Loaded already: nothing more is read.
    testing::internal::CaptureStdout();
    PreloadLevel("RoomA");
    EXPECT_EQ(LiveLoaderThreads(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PreloadTest, TilesOfAPreloadedLevelJoinTheWorldWithTheirLevel)
{
    PreloadLevel("RT_Tiles");
    Level* level = WaitForLoaded("RT_Tiles");
    ASSERT_NE(level, nullptr);
    const auto tiles = level->GetTileMap()->GetTiles();
    ASSERT_EQ(tiles.size(), 3u);
    for (GameObject* tile : tiles)
        EXPECT_FALSE(InWorld(tile));
    level->Activate();
    for (GameObject* tile : tiles)
        EXPECT_TRUE(InWorld(tile));
    level->Deactivate();
    for (GameObject* tile : tiles)
        EXPECT_FALSE(InWorld(tile));
}

TEST_F(PreloadTest, ATileWhoseSetterThrowsIsReportedAndTheLevelLoads)
{
    testing::internal::CaptureStdout();
    PreloadLevel("ThrowingTile");
    Level* level = WaitForLoaded("ThrowingTile");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(level, nullptr) << out;
    EXPECT_TRUE(Contains(out, "Successfully parsed ThrowingTile")) << out;
    const std::string errors = NewErrors();
    EXPECT_TRUE(Contains(errors, "Levels/ThrowingTile.json")) << errors;
    EXPECT_TRUE(Contains(errors, "Error in PoolComponent SetMin()")) << errors;
    ASSERT_EQ(level->GetTileMap()->GetTiles().size(), 1u);
    GameObject* tile = level->GetTileMap()->GetTiles()[0];
    EXPECT_NE(tile->GetComponent("PoolComponent"), nullptr);
    EXPECT_FALSE(InWorld(tile));
    level->Activate();
    EXPECT_TRUE(InWorld(tile));
    EXPECT_EQ(WorldCount("BadTile"), 1);
}

TEST_F(PreloadTest, LoaderErrorsLeaveTheGameRunning)
{
    struct Case
    {
        const char* level;
        const char* printed; // the report on standard output, or "" for a level that is silently absent
    };
    const Case cases[] = {
        {"MissingArchetype", "Preloading level MissingArchetype failed: everything broke\n"},
        {"NotJson", ""},
        {"NoMap", ""},
        {"NoSuchLevel", ""},
        {"../Levels/RoomA", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        testing::internal::CaptureStdout();
        PreloadLevel(c.level);
        ASSERT_TRUE(WaitForPreloads());
        const std::string out = testing::internal::GetCapturedStdout();
        if (*c.printed)
        {
            EXPECT_TRUE(Contains(out, c.printed)) << out;
            EXPECT_TRUE(Contains(NewErrors(), c.printed));
        }
        EXPECT_FALSE(Contains(out, "Successfully parsed")) << out;
        {
            SpinLockGuard guard(LoadedLevelsLock);
            EXPECT_TRUE(LoadedLevels.empty());
        }
        // What the thread built is freed at the end of the next frame, sprites and all.
        Frame();
        EXPECT_EQ(QueuedSprites(), 0u);
        EXPECT_EQ(WorldCount("Crate"), 0);
    }
    // A good level still loads afterwards.
    PreloadLevel("RT_Objects");
    EXPECT_NE(WaitForLoaded("RT_Objects"), nullptr);
}

// A level of many crates, big enough that a preload is still running when the program ends.
void WriteCrateLevel(const std::string& name, int count)
{
    std::ofstream out(LevelFilePath(name), std::ios::binary);
    out << "{\"name\": \"" << name << "\", \"map\": \"ArtAssets/EV_TileSets/Test_Tiles.png\", \"objects\": [";
    for (int i = 0; i < count; ++i)
        out << (i ? "," : "") << "{\"object\": \"Crate\", \"objName\": \"Crate" << i << "\"}";
    out << "]}";
}

// A level of crates that leads on to the levels named in exits.
void WriteExitLevel(const std::string& name, int crates, const std::vector<std::string>& exits)
{
    std::ofstream out(LevelFilePath(name), std::ios::binary);
    out << "{\"name\": \"" << name << "\", \"map\": \"ArtAssets/EV_TileSets/Test_Tiles.png\", \"objects\": [";
    for (int i = 0; i < crates; ++i)
        out << (i ? "," : "") << "{\"object\": \"Crate\", \"objName\": \"Crate" << i << "\"}";
    for (size_t i = 0; i < exits.size(); ++i)
        out << (crates || i ? "," : "") << "{\"object\": \"SwitchLevelTile\", \"objName\": \"Exit" << i
            << "\", \"TileLevelSwitchBehaviorComponent\": {\"Level Name\": \"" << exits[i] << "\"}}";
    out << "]}";
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

size_t LoadedCount(const std::string& name)
{
    SpinLockGuard guard(LoadedLevelsLock);
    return static_cast<size_t>(std::count_if(LoadedLevels.begin(), LoadedLevels.end(),
                                             [&](Level* level) { return level->GetName() == name; }));
}

TEST_F(PreloadTest, ALevelRequestedOrBeingReadIsReadOnce)
{
    // "Slow" takes long enough to read that every further request meets it still in flight.
    struct Case
    {
        const char* what;
        std::vector<const char*> requests; // PreloadLevel, one after the other
        std::vector<const char*> levels;   // each read once and listed once
    };
    const Case cases[] = {
        {"the same level asked for again while it is read", {"Slow", "Slow", "Slow"}, {"Slow"}},
        {"two rooms whose exits lead to it", {"Left", "Right"}, {"Left", "Right", "Slow"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteExitLevel("Slow", 20000, {});
        WriteExitLevel("Left", 1, {"Slow"});
        WriteExitLevel("Right", 1, {"Slow"});
        testing::internal::CaptureStdout();
        for (const char* level : c.requests)
            PreloadLevel(level);
        ASSERT_TRUE(WaitForPreloads());
        const std::string out = testing::internal::GetCapturedStdout();
        for (const char* level : c.levels)
        {
            EXPECT_EQ(Occurrences(out, std::string("Started parsing level ") + level + "\n"), 1u) << level << "\n" << out;
            EXPECT_EQ(LoadedCount(level), 1u) << level;
        }
        ReleaseAllLevels();
        Frame();
    }
}

TEST_F(PreloadTest, TheRoomsBehindAnExitAreReadBesideTheRoom)
{
    // A big room's neighbour is asked for as soon as the room's file is parsed: it is read and
    // listed while the room's own thousands of objects are still being built, instead of after
    // them (a chain of rooms then costs its longest read, not the sum of its reads).
    WriteExitLevel("Far", 20000, {"Near"});
    WriteExitLevel("Near", 1, {"Far"});
    testing::internal::CaptureStdout();
    PreloadLevel("Far");
    ASSERT_NE(WaitForLoaded("Near"), nullptr);
    EXPECT_EQ(FindLoadedLevel("Far"), nullptr) << "the neighbour was read only after the room";
    ASSERT_TRUE(WaitForPreloads());
    const std::string out = testing::internal::GetCapturedStdout();
    // Each read once: the room's exit back from its neighbour finds it in flight.
    EXPECT_EQ(Occurrences(out, "Started parsing level Far\n"), 1u) << out;
    EXPECT_EQ(Occurrences(out, "Started parsing level Near\n"), 1u) << out;
    EXPECT_EQ(LoadedCount("Far"), 1u);
    EXPECT_EQ(LoadedCount("Near"), 1u);
}

TEST_F(PreloadTest, ALevelsSpritesJoinTheQueueWhenTheLevelIsHandedOver)
{
    // The main thread leaves the sprites of a level still being built waiting: they join its
    // queue all at once when the level is complete, not one by one as the objects are made
    // (each time under the queue's lock, which the frames and the other loaders take too).
    WriteExitLevel("Far", 20000, {"Near"});
    WriteExitLevel("Near", 1, {"Far"});
    PreloadLevel("Far");
    ASSERT_NE(WaitForLoaded("Near"), nullptr);
    // Near's crate; Far's twenty thousand, once Far is handed over, and none before.
    const size_t queued = QueuedSprites();
    ASSERT_TRUE(WaitForPreloads());
    EXPECT_TRUE(queued <= 1 || queued >= 20001) << queued << " sprites queued while Far was being built";
    EXPECT_EQ(QueuedSprites(), 20001u);
    // (A frame sets up a few dozen; a switch to the level, all of them.)
    GameObjectFactory::FinishDeferredSprites();
    EXPECT_EQ(QueuedSprites(), 0u);
    for (GameObject* object : FindLoadedLevel("Far")->GetObjects())
    {
        auto* sprite = object->Get<SpriteComponent>();
        if (sprite && !sprite->GetMesh().IsBuilt())
        {
            ADD_FAILURE() << object->GetName() << " was not set up";
            break;
        }
    }
}

TEST_F(PreloadTest, EveryRoomBehindARoomsExitsIsReadWhenSomeCannotBe)
{
    // The rooms a room leads to are asked for together, as soon as its file is parsed: rooms that
    // cannot be read (a missing file, a missing archetype) leave the others to be read, each once.
    WriteExitLevel("Hub", 1, {"NoSuchRoom", "MissingArchetype", "Near", "Other", "Near"});
    WriteExitLevel("Near", 1, {"Hub"});
    WriteExitLevel("Other", 1, {"Hub", "Near"});
    testing::internal::CaptureStdout();
    PreloadLevel("Hub");
    ASSERT_TRUE(WaitForPreloads());
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* room : {"Hub", "Near", "Other"})
    {
        EXPECT_EQ(Occurrences(out, std::string("Started parsing level ") + room + "\n"), 1u) << room << "\n" << out;
        EXPECT_EQ(LoadedCount(room), 1u) << room;
    }
    EXPECT_TRUE(Contains(out, "Preloading level MissingArchetype failed: everything broke\n")) << out;
    EXPECT_EQ(FindLoadedLevel("MissingArchetype"), nullptr);
    EXPECT_EQ(FindLoadedLevel("NoSuchRoom"), nullptr);
}

TEST_F(PreloadTest, NoMoreLoadingThreadsReadAtOnceThanTheMachineHasCoresBesideTheFrame)
{
    // A room with more neighbours than there are cores: they are all asked for the moment its
    // file is parsed, and those beyond the limit wait for a thread to be free. Each level is
    // read once and listed once all the same.
    const int limit = LoaderThreadLimit();
    std::vector<std::string> spokes;
    for (int i = 0; i < 2 * limit + 2; ++i)
        spokes.push_back("Spoke" + std::to_string(i));
    WriteExitLevel("Hub", 1000, spokes);
    for (const std::string& spoke : spokes)
        WriteExitLevel(spoke, 400, {"Hub"});
    testing::internal::CaptureStdout();
    PreloadLevel("Hub");
    ASSERT_TRUE(WaitForPreloads());
    const std::string out = testing::internal::GetCapturedStdout();

    // A level is being read from its first line to its last.
    int reading = 0;
    int most = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("Started parsing level ", 0) == 0)
            most = std::max(most, ++reading);
        else if (line.rfind("Successfully parsed ", 0) == 0)
            --reading;
    }
    EXPECT_LE(most, limit) << out;
    spokes.push_back("Hub");
    for (const std::string& level : spokes)
    {
        EXPECT_EQ(Occurrences(out, "Started parsing level " + level + "\n"), 1u) << level << "\n" << out;
        EXPECT_EQ(LoadedCount(level), 1u) << level;
    }
    EXPECT_EQ(LiveLoaderThreads(), 0);
}

TEST_F(PreloadTest, ASwitchToALevelWaitingForALoadingThreadTakesThatLevel)
{
    // Every thread is busy with a big room when the switch comes: the level it goes to waits
    // for one of them and is still read only once.
    MakeFade();
    const int limit = LoaderThreadLimit();
    std::vector<std::string> exits;
    for (int i = 0; i < limit; ++i)
    {
        exits.push_back("Big" + std::to_string(i));
        WriteExitLevel(exits.back(), 3000, {});
    }
    exits.push_back("Last");
    WriteExitLevel("Last", 1, {});
    WriteExitLevel("Hub", 1, exits);
    testing::internal::CaptureStdout();
    PreloadLevel("Hub");
    // The hub asked for its neighbours before it was listed.
    ASSERT_NE(WaitForLoaded("Hub"), nullptr);
    RequestLevelSwitch("Last", 2);
    FramesUntil([] { return !LevelSwitchPending; });
    ASSERT_TRUE(WaitForPreloads());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(GetCurrentLevelName(), "Last");
    EXPECT_EQ(Occurrences(out, "Started parsing level Last\n"), 1u) << out;
    EXPECT_EQ(LoadedCount("Last"), 1u);
    EXPECT_EQ(FindLoadedLevel("Last"), GetCurrentLevel());
}

TEST_F(PreloadTest, ASwitchToALevelBeingPreloadedTakesThatLevel)
{
    MakeFade();
    WriteCrateLevel("Slow", 20000);
    testing::internal::CaptureStdout();
    PreloadLevel("Slow");
    RequestLevelSwitch("Slow", 2);
    // The fade-out ends after 32 frames, long before the loader is done.
    FramesUntil([] { return !LevelSwitchPending; });
    ASSERT_TRUE(WaitForPreloads());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(GetCurrentLevelName(), "Slow");
    EXPECT_EQ(LoadedCount("Slow"), 1u);
    EXPECT_EQ(FindLoadedLevel("Slow"), GetCurrentLevel());
}

TEST_F(PreloadTest, FramesRunWhileALevelPreloads)
{
    // The main thread updates the world, sets up handed-over sprites and deletes objects while
    // the loader builds the next level beside it.
    CurrentLevel = LoadLevelFromFile("RoomA");
    ASSERT_NE(CurrentLevel, nullptr);
    WriteCrateLevel("Crowd", 400);
    testing::internal::CaptureStdout();
    PreloadLevel("Crowd");
    int frames = 0;
    while (!FindLoadedLevel("Crowd") && LiveLoaderThreads() > 0 && frames < 100000)
    {
        GameObjectFactory::CreateObject("Crate", true, false)->MarkForDestroy();
        Frame();
        ++frames;
    }
    testing::internal::GetCapturedStdout();
    Level* crowd = FindLoadedLevel("Crowd");
    ASSERT_NE(crowd, nullptr);
    FramesUntil([] { return QueuedSprites() == 0; }, 1000);
    EXPECT_EQ(QueuedSprites(), 0u);
    for (GameObject* object : crowd->GetObjects())
        EXPECT_FALSE(InWorld(object));
    EXPECT_EQ(crowd->GetObjects().size(), 400u);
}

TEST_F(PreloadTest, TheProgramWaitsForRunningPreloadsBeforeItEnds)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "ThreadSanitizer does not follow threads started after fork()";
#endif
    WriteCrateLevel("Crowd", 20000);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Ends at once: the exit waits for the loader, which stops at its next object.
        PreloadLevel("Crowd");
        std::exit(LiveLoaderThreads() == 1 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the program ended abnormally (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
}
