// A death as the player lives it, with the game's own player and fade: the death animation, one
// fade to black, one switch to the checkpoint level, the player back at (0, -300) with full
// health and walking again, and the level after the checkpoint loaded once. The rooms are small
// level files holding the game's "Player" and "GunGem"; the frame runs the object updates and
// then the main loop's level steps, as the engine does.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BehaviorTestSupport.h"
#include "app/PlayerTravel.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"
#include "physics/PhysicsComponent.h"
#include "support/WorldReset.h"
#include "ui/FadeBehaviorComponent.h"

namespace fs = std::filesystem;

namespace
{
// A room holding the player and its gun.
std::string RoomText(const std::string& name)
{
    auto object = [](const char* archetype) {
        return std::string(R"({"object": ")") + archetype + R"(", "objName": ")" + archetype +
               R"(", "locked": false, "tile": -1, "TransformComponent": {"rotation": 0.0, "scale": [1.0, 1.0],)"
               R"( "translation": [0.0, 0.0], "z": 0, "DynamicZ": true}})";
    };
    return R"({"name": ")" + name +
           R"(", "map": "ArtAssets/EV_TileSets/EV_tileSet_01.png", "mapWidth": 0, "mapHeight": 0,)"
           R"( "tileWidth": 128, "tileHeight": 128, "tiles": [], "objects": [)" +
           object("Player") + ", " + object("GunGem") + "]}";
}

// What the game prints on its standard output while this lives (the level reader tells of every
// level it parses there). The text goes on to the output afterwards, with the failures reported
// meanwhile.
class Printed
{
public:
    Printed() { testing::internal::CaptureStdout(); }
    ~Printed() { Take(); }
    // The lines printed that are exactly this one.
    int Count(const std::string& line)
    {
        Take();
        int n = 0;
        for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
            n += at == 0 || text[at - 1] == '\n';
        return n;
    }

private:
    void Take()
    {
        if (taken)
            return;
        taken = true;
        text = testing::internal::GetCapturedStdout();
        std::fputs(text.c_str(), stdout);
    }

    std::string text;
    bool taken = false;
};

class DeathRespawnTest : public BehaviorTest
{
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        fs::create_directories("Levels");
        for (const char* name : {"OrganicZone_A1", "OrganicZone_B1", "OrganicZone_F2_WELL", "RuinZone_G2"})
            std::ofstream(std::string("Levels/") + name + ".json") << RoomText(name);
        GameObject* fadeObject = Make("Fade");
        ASSERT_NE(fadeObject, nullptr);
        fade = fadeObject->Get<FadeBehaviorComponent>();
        ASSERT_NE(fade, nullptr);
        LevelSwitchPending = false;
        AncientZoneH4Preloaded = false;
    }
    void TearDown() override
    {
        WaitForPreloads();
        ReleaseAllLevels();
        LevelSwitchPending = false;
        PendingLevelName.clear();
        fs::remove_all("Levels");
        BehaviorTest::TearDown();
    }
    static void WaitForPreloads()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (LiveLoaderThreads() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // One frame of the game: every world object updated, then the death, respawn and switch
    // steps, then the end-of-frame deletions. It counts the fades to black that begin and the
    // switches that are requested.
    void GameFrame()
    {
        const bool wasRaising = fade->IsRaising();
        const bool wasPending = LevelSwitchPending;
        Frame();
        RunLevelSteps(fade, deathFadeStarted, respawnPending);
        GameObjectFactory::ProcessDeferredSprites();
        PurgeDestroyedObjects();
        GameObjectFactory::DestroyMarkedObjects();
        DeleteDroppedLevels();
        fadeOuts += !wasRaising && fade->IsRaising();
        switches += !wasPending && LevelSwitchPending;
    }
    // Frames until done() holds (at most a minute of play); false when it never did.
    template <class Done> bool PlayUntil(Done done)
    {
        for (int i = 0; i < 3600; ++i)
        {
            if (done())
                return true;
            GameFrame();
        }
        return done();
    }
    // Enters the level as the game does, behind the fade; the level's own player.
    GameObject* Enter(const std::string& level)
    {
        RequestLevelSwitch(level, 2);
        EXPECT_TRUE(PlayUntil([&] { return !LevelSwitchPending && fade->IsIdle(); }));
        EXPECT_EQ(GetCurrentLevelName(), level);
        WaitForPreloads();
        fadeOuts = 0;
        switches = 0;
        return GameObjectFactory::FindObjectByArchetype("Player");
    }
    static int Listed(const std::string& name)
    {
        int n = 0;
        for (Level* level : ListedLevels())
            n += level->GetName() == name;
        return n;
    }

    FadeBehaviorComponent* fade = nullptr;
    bool deathFadeStarted = false;
    bool respawnPending = false;
    int fadeOuts = 0;
    int switches = 0;
};
}

TEST_F(DeathRespawnTest, OneDeathGivesOneFadeAndOneSwitchToTheCheckpoint)
{
    struct Case
    {
        const char* what;
        const char* diesIn;
        const char* checkpoint;
        const char* respawnsIn;
        const char* loadedOnce; // the level after the checkpoint
    };
    const Case cases[] = {
        {"the first room, before any well", "OrganicZone_A1", "OrganicZone_A1", "OrganicZone_A1", "OrganicZone_B1"},
        {"the well room that is the checkpoint", "OrganicZone_F2_WELL", "OrganicZone_F2_WELL",
         "OrganicZone_F2_WELL", "RuinZone_G2"},
        {"a room after the checkpoint", "OrganicZone_B1", "OrganicZone_A1", "OrganicZone_A1", "OrganicZone_B1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* dying = Enter(c.diesIn);
        ASSERT_NE(dying, nullptr);
        Printed printed;
        dying->Get<PlayerBehaviorComponent>()->checkpointLevel = c.checkpoint;
        auto* health = dynamic_cast<PoolComponent*>(dying->GetComponentByName("Health"));
        ASSERT_NE(health, nullptr);
        dying->Get<PlayerBehaviorComponent>()->TakeDamage(health->GetMax());
        ASSERT_TRUE(health->IsEmpty());

        // The death animation, the fade, the switch and the respawn.
        ASSERT_TRUE(PlayUntil([&] { return switches == 1 && !LevelSwitchPending && !respawnPending; }));
        EXPECT_EQ(GetCurrentLevelName(), c.respawnsIn);
        // Then long enough for the fade-in to end and any second sequence to show.
        ASSERT_TRUE(PlayUntil([&] { return fade->IsIdle(); }));
        for (int i = 0; i < 120; ++i)
            GameFrame();
        EXPECT_EQ(fadeOuts, 1);
        EXPECT_EQ(switches, 1);
        EXPECT_FALSE(PlayerDied);
        EXPECT_EQ(GetCurrentLevelName(), c.respawnsIn);
        WaitForPreloads();
        EXPECT_EQ(Listed(c.loadedOnce), 1);
        EXPECT_EQ(printed.Count(std::string("Started parsing level ") + c.loadedOnce), 1);

        // The player stands at the respawn point with full health and walks.
        GameObject* player = GameObjectFactory::FindObjectByArchetype("Player");
        ASSERT_NE(player, nullptr);
        auto* revived = dynamic_cast<PoolComponent*>(player->GetComponentByName("Health"));
        EXPECT_EQ(revived->GetCurrent(), revived->GetMax());
        EXPECT_TRUE(CollisionUpdate::IsEnabled());
        EXPECT_EQ(player->Get<TransformComponent>()->GetTranslation(), glm::vec2(0.0f, -300.0f));
        Hold(keys::D);
        GameFrame();
        Release(keys::D);
        EXPECT_GT(player->Get<PhysicsComponent>()->GetVelocity().x, 0.0f);
        GameFrame();

        // The next case starts from nothing loaded.
        WaitForPreloads();
        ReleaseAllLevels();
    }
}
