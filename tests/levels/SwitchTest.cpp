// Level switching behind the fade: the player's health, inventory, gun state and checkpoint
// are carried to the arriving player, which enters at the side asked for; a level that cannot
// be had cancels the switch and the game goes on in the current level.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelTestSupport.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameState.h"
#include "core/GameStateManager.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/SpriteComponent.h"
#include "ui/FadeBehaviorComponent.h"

namespace
{
class EditorState : public GameState
{
public:
    EditorState() { name = "GSCreateLevel"; }
    bool IsLevelEditor() const override { return true; }
};

class SwitchTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        MakeFade();
    }

    // Requests the switch and runs frames until it is done and the screen is clear again.
    // Returns the frames of the fade-out (up to and including the switch) and of the fade-in.
    std::pair<int, int> SwitchTo(const std::string& level, int side)
    {
        RequestLevelSwitch(level, side);
        int out = FramesUntil([] { return !LevelSwitchPending; });
        int in = FramesUntil([this] { return fade->IsIdle(); });
        return {out, in};
    }

    GameObject* Player() { return GameObjectFactory::FindObjectByArchetype("Player"); }
    PoolComponent* Health(GameObject* player)
    {
        return dynamic_cast<PoolComponent*>(player->GetComponentByName("Health"));
    }
    GunGemBehaviorComponent* Gun()
    {
        GameObject* gun = GameObjectFactory::FindLastObject("GunGem");
        return gun ? gun->Get<GunGemBehaviorComponent>() : nullptr;
    }
};

TEST_F(SwitchTest, PlayerStateIsCarriedThroughTheFadeToTheEntrySide)
{
    auto first = SwitchTo("RoomA", 2);
    ASSERT_NE(GetCurrentLevel(), nullptr);
    ASSERT_EQ(GetCurrentLevelName(), "RoomA");
    // Fade-out at 0.05 from a clear screen: the alpha passes 1.5 after 31 steps, the 32nd update
    // ends it and the switch runs in the same frame; the fade-in takes 20 more updates.
    EXPECT_EQ(first, std::make_pair(32, 20));

    GameObject* leaving = Player();
    ASSERT_NE(leaving, nullptr);
    Health(leaving)->SetCurrent(13.0f);
    auto* inventory = leaving->Get<InventoryComponent>();
    inventory->SetCount(2, InventoryComponent::StandardKey);
    inventory->SetCount(1, InventoryComponent::EarthFragment);
    inventory->SetCount(3, InventoryComponent::NormalFragment);
    leaving->Get<PlayerBehaviorComponent>()->checkpointLevel = "OrganicZone_F2_WELL";
    Gun()->SetEarthLocked(false);
    Gun()->SwitchGem(1);
    GameObject* leavingGun = GameObjectFactory::FindLastObject("GunGem");

    EXPECT_EQ(SwitchTo("RoomB", 1), std::make_pair(32, 20));
    ASSERT_EQ(GetCurrentLevelName(), "RoomB");
    GameObject* arriving = Player();
    ASSERT_NE(arriving, nullptr);
    ASSERT_NE(arriving, leaving);
    EXPECT_FALSE(InWorld(leaving));
    EXPECT_EQ(Health(arriving)->GetCurrent(), 13.0f);
    EXPECT_EQ(Health(arriving)->GetMax(), 20.0f);
    auto* carried = arriving->Get<InventoryComponent>();
    EXPECT_EQ(carried->GetCount(0), 2);
    EXPECT_EQ(carried->GetCount(1), 1);
    EXPECT_EQ(carried->GetCount(2), 0);
    EXPECT_EQ(carried->GetCount(3), 3);
    auto* behavior = arriving->Get<PlayerBehaviorComponent>();
    EXPECT_EQ(behavior->checkpointLevel, "OrganicZone_F2_WELL");
    EXPECT_EQ(behavior->GetEntryDirection(), 1);
    EXPECT_EQ(arriving->Get<TransformComponent>()->GetTranslation(), glm::vec2(-690.0f, 0.0f));
    ASSERT_NE(GameObjectFactory::FindLastObject("GunGem"), leavingGun);
    EXPECT_EQ(Gun()->GetCurrentGem(), 1);
    EXPECT_FALSE(Gun()->IsEarthLocked());
    EXPECT_TRUE(Gun()->IsFireLocked());

    // Back again: the same level, the same objects, entered from the other side.
    const std::vector<GameObject*> roomB = GetCurrentLevel()->GetObjects();
    SwitchTo("RoomA", 0);
    EXPECT_EQ(Player(), leaving);
    EXPECT_EQ(leaving->Get<TransformComponent>()->GetTranslation(), glm::vec2(690.0f, 0.0f));
    SwitchTo("RoomB", 2);
    EXPECT_EQ(GetCurrentLevel()->GetObjects(), roomB);
}

TEST_F(SwitchTest, EntrySides)
{
    const glm::vec2 entry[] = {{690.0f, 0.0f}, {-690.0f, 0.0f}, {0.0f, -370.0f}, {0.0f, 370.0f}};
    SwitchTo("RoomA", 2);
    for (int side = 0; side < 4; ++side)
    {
        SCOPED_TRACE(side);
        SwitchTo(side % 2 ? "RoomA" : "RoomB", side);
        EXPECT_EQ(Player()->Get<TransformComponent>()->GetTranslation(), entry[side]);
    }
}

TEST_F(SwitchTest, HealthAboveTwentyCarriesGodMode)
{
    struct Case
    {
        float health;
        float max;
    };
    SwitchTo("RoomA", 2);
    for (Case c : {Case{25.0f, 100000.0f}, Case{20.0f, 20.0f}, Case{4.5f, 20.0f}})
    {
        SCOPED_TRACE(c.health);
        GameObject* leaving = Player();
        PoolComponent* health = Health(leaving);
        health->SetMax(std::max(c.health, 20.0f));
        health->SetCurrent(c.health);
        SwitchTo(GetCurrentLevelName() == "RoomA" ? "RoomB" : "RoomA", 3);
        EXPECT_EQ(Health(Player())->GetCurrent(), c.health);
        EXPECT_EQ(Health(Player())->GetMax(), c.max);
        Health(Player())->SetMax(20.0f);
        Health(leaving)->SetMax(20.0f);
    }
}

TEST_F(SwitchTest, InsideTheEditorNothingIsCarried)
{
    SwitchTo("RoomA", 2);
    Health(Player())->SetCurrent(3.0f);
    {
        SpinLockGuard guard(StateStackLock);
        StateStack.push_back(new EditorState());
    }
    SwitchTo("RoomB", 0);
    EXPECT_EQ(Health(Player())->GetCurrent(), 20.0f);
    EXPECT_EQ(Player()->Get<TransformComponent>()->GetTranslation(), glm::vec2(0.0f, 0.0f));
}

TEST_F(SwitchTest, ALevelThatCannotBeHadCancelsTheSwitch)
{
    SwitchTo("RoomA", 2);
    Level* room = GetCurrentLevel();
    const std::vector<GameObject*> objects = room->GetObjects();
    for (const char* missing : {"NoSuchLevel", "MissingArchetype", "NotJson", "../RoomB"})
    {
        SCOPED_TRACE(missing);
        testing::internal::CaptureStdout();
        auto frames = SwitchTo(missing, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("Level not found: ") + missing), std::string::npos) << out;
        EXPECT_FALSE(LevelSwitchPending);
        // The screen comes back on the level that was there.
        EXPECT_EQ(frames.second, 20);
        EXPECT_EQ(GetCurrentLevel(), room);
        EXPECT_EQ(room->GetObjects(), objects);
        for (GameObject* object : objects)
            EXPECT_TRUE(InWorld(object)) << object->GetName();
        EXPECT_EQ(WorldCount("Crate"), 1);
        EXPECT_NE(NewErrors().find(std::string("Level not found: ") + missing), std::string::npos);
    }
    // And the game goes on: the next switch works.
    SwitchTo("RoomB", 0);
    EXPECT_EQ(GetCurrentLevelName(), "RoomB");
}

TEST_F(SwitchTest, ALevelComesBackAsItWasLeft)
{
    SwitchTo("RoomA", 2);
    Level* room = GetCurrentLevel();
    GameObject* crate = room->FindObject("Crate");
    ASSERT_NE(crate, nullptr);
    auto* sprite = crate->Get<SpriteComponent>();
    // A collected or broken object is hidden; an enemy dies; another one lives.
    GameObject* hidden = GameObjectFactory::NewObject("Collected", false);
    hidden->AddComponent(new SpriteComponent(hidden));
    hidden->SetActive(false);
    room->AddObject(GameObjectFactory::AddObject(hidden));
    GameObject* dead = GameObjectFactory::NewObject("DeadEnemy", false);
    dead->AddComponent(new TestEnemy(dead));
    static_cast<TestEnemy*>(dead->GetComponent("EnemyBehaviorComponent"))->dead = true;
    room->AddObject(GameObjectFactory::AddObject(dead));
    GameObject* alive = GameObjectFactory::NewObject("LiveEnemy", false);
    alive->AddComponent(new TestEnemy(alive));
    room->AddObject(GameObjectFactory::AddObject(alive));

    SwitchTo("RoomB", 0);
    EXPECT_FALSE(room->Contains(dead));
    SwitchTo("RoomA", 1);
    EXPECT_TRUE(InWorld(alive));
    EXPECT_TRUE(InWorld(hidden));
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_FALSE(hidden->Get<SpriteComponent>()->listed);
    EXPECT_TRUE(crate->IsActive());
    const auto& list = GraphicsEngine::SpriteList;
    EXPECT_EQ(std::count(list.begin(), list.end(), sprite), 1);
    EXPECT_EQ(WorldCount("DeadEnemy"), 0);
}

TEST_F(SwitchTest, ARequestWithoutTheFadeIsDropped)
{
    GameObjectFactory::DestroyObject(GameObjectFactory::FindObjectByArchetype("Fade"));
    GameObjectFactory::FlushDeferredDeletes();
    fade = nullptr;
    RequestLevelSwitch("RoomA", 0);
    EXPECT_FALSE(LevelSwitchPending);
    EXPECT_TRUE(PendingLevelName.empty());
}
}

// A room switched to right after its preload ended, before the frames set up its sprites (a few
// dozen a frame), shows every one of them from its first frame.
TEST_F(SwitchTest, ARoomSwitchedToBeforeItsSpritesWereSetUpShowsThemAll)
{
    std::string text = "{\"name\": \"Crowded\", \"map\": \"ArtAssets/EV_TileSets/Test_Tiles.png\", \"tiles\": [], "
                       "\"objects\": [";
    const int crates = 1500;
    for (int i = 0; i < crates; ++i)
        text += std::string(i ? "," : "") + "{\"object\": \"Crate\", \"objName\": \"Crate" + std::to_string(i) + "\"}";
    text += "]}";
    WriteFile("Levels/Crowded.json", text);
    testing::internal::CaptureStdout();
    PreloadLevel("Crowded");
    Level* room = WaitForLoaded("Crowded");
    ASSERT_TRUE(WaitForPreloads());
    testing::internal::GetCapturedStdout();
    ASSERT_NE(room, nullptr);

    PendingLevelName = "Crowded";
    ASSERT_TRUE(SwitchToPendingLevel());
    ASSERT_EQ(GetCurrentLevel(), room);
    int shown = 0;
    for (GameObject* object : room->GetObjects())
    {
        if (auto* sprite = object->Get<SpriteComponent>())
            shown += sprite->GetMesh().IsBuilt() && sprite->GetTransform() != nullptr;
    }
    EXPECT_EQ(shown, crates);
}
