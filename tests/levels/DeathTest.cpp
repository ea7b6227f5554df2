// Death and respawn: the checkpoint table, the release of a zone's levels, and the whole flow
// from the end of the death animation to the player standing at (0, -300) with full health.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "app/PlayerTravel.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"
#include "ui/FadeBehaviorComponent.h"

namespace
{
class DeathTest : public LevelTest
{
protected:
    static std::vector<std::string> LoadedNames()
    {
        SpinLockGuard guard(LoadedLevelsLock);
        std::vector<std::string> names;
        for (Level* level : LoadedLevels)
            names.push_back(level->GetName());
        return names;
    }
};

TEST_F(DeathTest, CheckpointTable)
{
    struct Case
    {
        const char* checkpoint;
        RespawnPlan plan;
    };
    const Case cases[] = {
        {"", {"OrganicZone_B1", "OrganicZone", "OrganicZone_A1"}},
        {"OrganicZone_A1", {"OrganicZone_B1", "OrganicZone", "OrganicZone_A1"}},
        {"OrganicZone_F2_WELL", {"RuinZone_G2", "RuinZone", "OrganicZone_F2_WELL"}},
        {"RuinZone_G3_WELL", {"AncientZone_H3", "AncientZone", "RuinZone_G3_WELL"}},
        {"RuinZone_G2", {"RuinZone_G2", "OrganicZone", "OrganicZone_F2_WELL"}},
        {"AncientZone_H3", {"AncientZone_H3", "OrganicZone", "RuinZone_G3_WELL"}},
        {"OrganicZone_B1", {"OrganicZone_B1", "OrganicZone", "OrganicZone_A1"}},
        {"SomewhereElse", {"SomewhereElse", "OrganicZone", "SomewhereElse"}},
        {"organiczone_a1", {"organiczone_a1", "OrganicZone", "organiczone_a1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checkpoint);
        RespawnPlan plan = PlanRespawn(c.checkpoint);
        EXPECT_EQ(plan.preload, c.plan.preload);
        EXPECT_EQ(plan.zone, c.plan.zone);
        EXPECT_EQ(plan.switchTo, c.plan.switchTo);
    }
}

TEST_F(DeathTest, AZoneReleaseKeepsTheWellsTheFirstLevelAndTheMenu)
{
    for (const char* name : {"OrganicZone_A1", "OrganicZone_B1", "MainMenu", "OrganicZone_F2_WELL", "RuinZone_G2",
                             "OrganicZone_C3", "AncientZone_H1"})
    {
        SpinLockGuard guard(LoadedLevelsLock);
        LoadedLevels.push_back(new Level(name, "ArtAssets/EV_TileSets/Test_Tiles.png"));
    }
    CurrentLevel = FindLoadedLevel("OrganicZone_C3");
    ReleaseZoneLevels("OrganicZone");
    EXPECT_EQ(CurrentLevel, nullptr);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"OrganicZone_A1", "MainMenu", "OrganicZone_F2_WELL",
                                                       "RuinZone_G2", "AncientZone_H1"}));
}

TEST_F(DeathTest, DeathFlowReturnsThePlayerToItsCheckpointLevel)
{
    MakeFade();
    RequestLevelSwitch("OrganicZone_A1", 2);
    FramesUntil([this] { return !LevelSwitchPending && fade->IsIdle(); });
    ASSERT_EQ(GetCurrentLevelName(), "OrganicZone_A1");
    GameObject* player = GameObjectFactory::FindObjectByArchetype("Player");
    ASSERT_NE(player, nullptr);
    auto* health = dynamic_cast<PoolComponent*>(player->GetComponentByName("Health"));
    health->SetCurrent(0.0f);

    NotifyPlayerDeath();
    // The death fade starts once, at 0.02 per frame, although the flag stays set meanwhile.
    Frame();
    EXPECT_TRUE(deathFadeStarted);
    EXPECT_TRUE(PlayerDied);
    EXPECT_EQ(fade->GetStep(), 0.02f);
    // The alpha passes 1.5 after 76 steps of 0.02; the next update ends the fade-out and the
    // death step sees the fade idle in that same frame.
    int dying = FramesUntil([] { return !PlayerDied; });
    EXPECT_EQ(dying, 77);
    EXPECT_TRUE(respawnPending);
    EXPECT_TRUE(LevelSwitchPending);
    EXPECT_EQ(PendingLevelName, "OrganicZone_A1");
    EXPECT_EQ(PendingEntryDirection, 2);

    int switching = FramesUntil([this] { return !respawnPending; });
    EXPECT_EQ(GetCurrentLevelName(), "OrganicZone_A1");
    // The level that was left is back, with its own player.
    ASSERT_EQ(GameObjectFactory::FindObjectByArchetype("Player"), player);
    EXPECT_EQ(player->Get<TransformComponent>()->GetTranslation(), glm::vec2(0.0f, -300.0f));
    EXPECT_EQ(health->GetCurrent(), health->GetMax());
    EXPECT_GT(switching, 1);
    // The level after the checkpoint was preloaded.
    EXPECT_NE(WaitForLoaded("OrganicZone_B1"), nullptr);
}

TEST_F(DeathTest, RespawnWithoutAPlayerOnlyClearsTheFlag)
{
    respawnPending = true;
    RunRespawnStep(respawnPending);
    EXPECT_FALSE(respawnPending);
}
}
