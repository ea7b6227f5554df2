// The gem spawner's timing and growth, and the well's sequences: Earth before Fire, all the
// fragments of the kind taken, four Normal fragments doing nothing, three ending in "WinScreen".
#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/GemSpawnerComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/WellBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "support/PlayerParts.h"

namespace
{
// Sets a player and a spawner apart in an otherwise bare test room. The player's parts, such as
// transform and health, become usable once MakeGamePlayer has succeeded, which is why that is
// asserted first.
class SpawnerTest : public WorldTest, protected PlayerParts
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_NE(MakeGamePlayer(), nullptr);
        transform->SetTranslation({-300.0f, 0.0f});
        spawnerObject = Place("GemSpawner", {200.0f, 100.0f});
        spawner = spawnerObject->Get<GemSpawnerComponent>("GemSpawnerComponent");
        // With no delay, what remains to be timed is the spawner's own scan of the room.
        spawner->SetSpawnDelay(0.0f);
    }
    GameObject* spawnerObject = nullptr;
    GemSpawnerComponent* spawner = nullptr;
};

// Builds what a well sequence touches: the fade for a level switch, the player, the gun gem and
// the well itself. The pending switch is a global, so it is cleared before and after each test.
class WellTest : public WorldTest, protected PlayerParts
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LevelSwitchPending = false;
        Make("Fade");
        ASSERT_NE(MakeGamePlayer(), nullptr);
        Make("GunGem");
        gun = GameObjectFactory::FindObject("GunGem")->Get<GunGemBehaviorComponent>("GunGemBehaviorComponent");
        well = Place("Well", {0.0f, 200.0f})->Get<WellBehaviorComponent>("WellBehaviorComponent");
    }
    void TearDown() override
    {
        LevelSwitchPending = false;
        PendingLevelName.clear();
        WorldTest::TearDown();
    }
    // Frames of 1/60 s until the condition holds (at most a minute of play).
    template <class Done> int RunUntil(Done done)
    {
        int frames = 0;
        // The condition is checked before stepping, so one that already holds costs no frame. A
        // result of 3600 means the limit was reached, which callers can test for.
        while (!done() && frames < 3600)
        {
            Step(1.0f / 60.0f);
            ++frames;
        }
        return frames;
    }
    GunGemBehaviorComponent* gun = nullptr;
    WellBehaviorComponent* well = nullptr;
};
}

TEST_F(SpawnerTest, ClearedRoomGrowsItsRewardAfterTheFirstScan)
{
    // The spawn falls on step 102: after 101 there must still be nothing.
    Steps(101);
    EXPECT_FALSE(spawner->IsSpawned());
    Step();
    ASSERT_TRUE(spawner->IsSpawned());
    GameObject* reward = spawner->GetReward();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->GetArchetypeName(), "Key_EarthFragment");
    EXPECT_EQ(At(reward), glm::vec2(200.0f, 100.0f));
    EXPECT_NEAR(TransformOf(reward)->GetScale().x, 0.11f, 1e-5f);
    ASSERT_NE(spawner->GetDummy(), nullptr);
    EXPECT_EQ(spawner->GetDummy()->GetArchetypeName(), "Enemy_Dummy");
    // 0.01 per frame up to the archetype's size (0.6).
    Steps(10);
    EXPECT_NEAR(TransformOf(reward)->GetScale().x, 0.21f, 1e-4f);
    // Unchecked growth would reach 0.21 + 60 * 0.01 = 0.81. The upper bound leaves room for a
    // single step past 0.6.
    Steps(60);
    EXPECT_GE(TransformOf(reward)->GetScale().x, 0.6f - 1e-4f);
    EXPECT_LT(TransformOf(reward)->GetScale().x, 0.61f + 1e-4f);

    // Taken: the dummy goes with it and the spawner lets go of both for good.
    GameObject* dummy = spawner->GetDummy();
    // The dummy's pointer was saved because the spawner drops its own. After the step it serves
    // just as a value to look up and is not dereferenced here.
    reward->MarkForDestroy();
    Step();
    EXPECT_FALSE(level->Contains(dummy));
    EXPECT_EQ(spawner->GetReward(), nullptr);
    EXPECT_EQ(spawner->GetDummy(), nullptr);
    const size_t count = level->GetObjects().size();
    // Long enough for a repeat to show: a spawner that began again would change the object count.
    Steps(40);
    EXPECT_EQ(level->GetObjects().size(), count);
}

TEST_F(SpawnerTest, WhatCountsAsAnEnemy)
{
    struct Case
    {
        const char* archetype;
        bool collider;
        // True if the object keeps the room from counting as cleared, so that no reward appears.
        bool holds;
    };
    // An "Enemy_" name alone is not enough. Enemy_Test holds the spawner with a collider but not
    // without one, while Enemy_Bullet and Enemy_Dummy are exempt even with theirs. The dummy's
    // exemption matters because a spawner makes one itself.
    const Case cases[] = {{"Enemy_Test", true, true},    {"Enemy_Bullet", true, false}, {"Enemy_Dummy", true, false},
                          {"Enemy_Test", false, false}, {"EnergyOrb", true, false}};
    for (const Case& c : cases)
    {
        GameObject* other = nullptr;
        if (c.collider)
        {
            other = Circle(c.archetype, {600.0f, 300.0f});
        }
        else
        {
            // Built by hand to leave the collider out. It is entered in both the factory and the
            // level, so the missing collider is what sets this case apart from the first.
            other = GameObjectFactory::NewObject(c.archetype, true);
            other->SetArchetypeName(c.archetype);
            other->AddComponent(new TransformComponent(other));
            GameObjectFactory::AddObject(other);
            level->AddObject(other);
        }
        // A spawner gives its reward once, so each case needs a new one.
        GameObject* fresh = Place("GemSpawner", {0.0f, 0.0f});
        auto* s = fresh->Get<GemSpawnerComponent>("GemSpawnerComponent");
        s->SetSpawnDelay(0.0f);
        // Well past the 102 steps a spawn takes, so a missing reward means it was held back, not
        // late.
        Steps(140);
        EXPECT_EQ(s->IsSpawned(), !c.holds) << c.archetype << " " << c.collider;
        other->MarkForDestroy();
        fresh->MarkForDestroy();
        // Marked objects go during a step; without it this case's enemy would still be there for
        // the next spawner.
        Step();
    }
}

TEST_F(SpawnerTest, NothingGrowsWhileThePlayerIsDead)
{
    health->SetCurrent(0.0f);
    spawner->SetSpawnDelay(0.5f);
    Steps(200);
    EXPECT_FALSE(spawner->IsSpawned());
    // After 200 steps the delay still reads its full 0.5, so the countdown waits as well and is
    // not used up while the player is dead.
    EXPECT_FLOAT_EQ(spawner->GetSpawnDelay(), 0.5f);
}

TEST_F(SpawnerTest, ARewardThatCannotBeMadeIsReportedAndHoldsNoDoor)
{
    spawner->SetObjectToSpawn("NoSuchReward");
    NewErrors();
    Steps(110);
    // A failed attempt counts as spawned, so the spawner is finished even though it has no reward
    // to show.
    EXPECT_TRUE(spawner->IsSpawned());
    EXPECT_EQ(spawner->GetReward(), nullptr);
    EXPECT_EQ(spawner->GetDummy(), nullptr);
    EXPECT_NE(NewErrors().find("NoSuchReward"), std::string::npos);
    // The dummy normally goes when the reward is taken. With no reward, nothing would ever remove
    // it, so none may exist.
    EXPECT_EQ(GameObjectFactory::FindObjectByArchetype("Enemy_Dummy"), nullptr);
}

TEST_F(WellTest, EarthComesFirstAndTakesEveryEarthFragment)
{
    inventory->SetCount(5, InventoryComponent::EarthFragment);
    inventory->SetCount(3, InventoryComponent::FireFragment);
    // The well picks its kind while updating, not on touch, so one step must pass between filling
    // the inventory and the collision.
    Step(1.0f / 60.0f);
    ASSERT_TRUE(well->IsPrepared());
    EXPECT_EQ(well->GetKind(), InventoryComponent::EarthFragment);
    EXPECT_TRUE(roll->GetEnable());

    // Lowered so that the healing by the touch can be seen.
    health->SetCurrent(1.0f);
    well->OnCollision(player);
    // All five go, not just three, and the Fire fragments stay for a later well.
    EXPECT_EQ(inventory->GetCount(InventoryComponent::EarthFragment), 0);
    EXPECT_EQ(inventory->GetCount(InventoryComponent::FireFragment), 3);
    EXPECT_EQ(behavior->checkpointLevel, "TestRoom");
    EXPECT_FLOAT_EQ(health->GetCurrent(),
                    health->GetMax());
    // The player is held and the roll is off for as long as the sequence runs; both are given back
    // at its end, as checked below.
    EXPECT_TRUE(behavior->isFrozen);
    EXPECT_FALSE(roll->GetEnable());
    ASSERT_TRUE(well->IsRunning());

    // Gathering takes 2 s; then circling, the fling and the 1 s return.
    Steps(60, 1.0f / 60.0f);
    // The well counts as used while the orbs are still gathering, one second in, so IsUsed alone
    // does not mean that the sequence is over.
    EXPECT_TRUE(well->IsUsed());
    EXPECT_TRUE(well->GetOrb(0)->IsActive());
    const int frames = RunUntil([&] { return !well->IsRunning(); });
    EXPECT_LT(frames, 3600);
    EXPECT_FALSE(gun->IsEarthLocked());
    EXPECT_EQ(gun->GetCurrentGem(), 1);
    EXPECT_FALSE(behavior->isFrozen);
    EXPECT_TRUE(roll->GetEnable());
    // The well must let go of its pointers, and the factory lookup below confirms that the orbs
    // themselves are gone too.
    EXPECT_EQ(well->GetOrb(0), nullptr);
    EXPECT_EQ(well->GetGunDummy(), nullptr);
    EXPECT_EQ(GameObjectFactory::FindObjectByArchetype("Earth_Orb_Dummy"), nullptr);
    EXPECT_TRUE(GameObjectFactory::FindObject("GunGem")->IsActive());
    // Used: touching it again does nothing more.
    well->OnCollision(player);
    EXPECT_FALSE(well->IsRunning());
}

TEST_F(WellTest, FireWithThreeFragments)
{
    inventory->SetCount(3, InventoryComponent::FireFragment);
    Step(1.0f / 60.0f);
    ASSERT_TRUE(well->IsPrepared());
    well->OnCollision(player);
    // Both conditions are needed, because the used flag is set long before the sequence stops. A
    // timeout is not checked here but would show in the lock and gem checks that follow.
    RunUntil([&] { return well->IsUsed() && !well->IsRunning(); });
    EXPECT_FALSE(gun->IsFireLocked());
    EXPECT_EQ(gun->GetCurrentGem(), 2);
    EXPECT_EQ(inventory->GetCount(InventoryComponent::FireFragment), 0);
}

TEST_F(WellTest, FourNormalFragmentsPrepareNothingButTheWellStillHeals)
{
    inventory->SetCount(4, InventoryComponent::NormalFragment);
    // Several frames rather than one, so that a preparation coming late would be caught too.
    Steps(5, 1.0f / 60.0f);
    EXPECT_FALSE(well->IsPrepared());
    health->SetCurrent(1.0f);
    well->OnCollision(player);
    EXPECT_FALSE(well->IsRunning());
    // Checkpoint and healing belong to the touch itself and do not depend on a prepared sequence.
    EXPECT_EQ(behavior->checkpointLevel, "TestRoom");
    EXPECT_FLOAT_EQ(health->GetCurrent(),
                    health->GetMax());
    // The roll stays on until a sequence starts.
    EXPECT_TRUE(roll->GetEnable());
    // Unlike five Earth fragments, four Normal ones are neither accepted nor taken.
    EXPECT_EQ(inventory->GetCount(InventoryComponent::NormalFragment), 4);
}

TEST_F(WellTest, ThreeNormalFragmentsOpenThePortalToTheWinScreen)
{
    inventory->SetCount(3, InventoryComponent::NormalFragment);
    Step(1.0f / 60.0f);
    ASSERT_TRUE(well->IsPrepared());
    well->OnCollision(player);
    // Waiting in two stages shows the order: the portal appears first, and the switch is still not
    // pending at that moment.
    RunUntil([&] { return well->IsPortalShown(); });
    ASSERT_TRUE(well->IsPortalShown());
    GameObject* portal = GameObjectFactory::FindObjectByArchetype("FinalPortal");
    ASSERT_NE(portal, nullptr);
    EXPECT_TRUE(level->Contains(portal));
    EXPECT_FALSE(LevelSwitchPending);
    RunUntil([&] { return LevelSwitchPending; });
    EXPECT_TRUE(LevelSwitchPending);
    EXPECT_EQ(PendingLevelName, "WinScreen");
    // The countdown has to run below zero before the switch is requested.
    EXPECT_LT(well->GetWinCountdown(), 0.0f);
    // The switch waited for the portal to be wholly visible.
    EXPECT_GE(portal->Get<SpriteComponent>("SpriteComponent")->GetTint().a, 0.99f);
    // Unlike after an Earth sequence, the player is still held when the level is about to change.
    EXPECT_TRUE(behavior->isFrozen);
}

TEST_F(WellTest, WaitsForThePlayer)
{
    // A well without a player keeps waiting, quietly.
    GameObjectFactory::RemoveObject(player);
    // The player has left the factory but is not deleted, so the fixture's pointer to its
    // inventory still works.
    inventory->SetCount(3, InventoryComponent::EarthFragment);
    Steps(3, 1.0f / 60.0f);
    EXPECT_FALSE(well->IsPrepared());
    GameObjectFactory::AddObject(player);
    // One frame is enough once the player is back: the well looks again on updating and the
    // earlier misses leave nothing behind.
    Step(1.0f / 60.0f);
    EXPECT_TRUE(well->IsPrepared());
}
