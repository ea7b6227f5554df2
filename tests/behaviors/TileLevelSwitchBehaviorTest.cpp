// Level-exit tiles: the side the player leaves by comes from the tile's position; only the object
// named exactly "Player" sets the switch off, once per switch; an exit inside the room is a
// design error that is reported, not the end of the game.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "BehaviorTestSupport.h"
#include "core/GameState.h"
#include "core/GameStateManager.h"

#include "behaviors/TileLevelSwitchBehavior.h"
#include "core/GameObjectFactory.h"
#include "levels/LevelManager.h"
#include "core/TransformComponent.h"
#include "support/GLTestContext.h"
#include "ui/FadeBehaviorComponent.h"

namespace
{
// Gives each test a fade object known to the factory and an exit tile that is not, since the tests
// hand collisions to the tile themselves. The fixture owns both objects and deletes them; fade and
// exit merely point at their components.
class ExitTileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GLTestContext::Get(), nullptr);
        ScratchFolder();
        // The switch request needs the world's "Fade" object.
        fadeObject = GameObjectFactory::NewObject("Fade", true);
        fade = static_cast<FadeBehaviorComponent*>(fadeObject->AddComponent(new FadeBehaviorComponent(fadeObject)));
        fadeObject->BuildUpdateList();
        fadeObject->InitComponents();
        GameObjectFactory::AddObject(fadeObject);

        tile = GameObjectFactory::NewObject("Exit", false);
        exit = static_cast<TileLevelSwitchBehavior*>(tile->AddComponent(new TileLevelSwitchBehavior(tile)));
        exit->levelName = "OrganicZone_B1";
        tile->BuildUpdateList();
        tile->InitComponents();
        // These are globals that outlive a test. A switch still pending would make the tile ignore
        // the next touch, so they start clean here. The direction -1 is also what ExitSide returns
        // for no side.
        LevelSwitchPending = false;
        PendingLevelName.clear();
        PendingEntryDirection = -1;
    }
    void TearDown() override
    {
        // Taken out of the factory before it is deleted, so that no lookup can reach a dead
        // object.
        GameObjectFactory::RemoveObject(fadeObject);
        delete fadeObject;
        delete tile;
        LevelSwitchPending = false;
    }
    void PlaceTile(float x, float y)
    {
        tile->Get<TransformComponent>()->SetTranslationXY(x, y);
    }

    GameObject* fadeObject = nullptr;
    FadeBehaviorComponent* fade = nullptr;
    GameObject* tile = nullptr;
    TileLevelSwitchBehavior* exit = nullptr;
};
}

TEST_F(ExitTileTest, DeclaresItsTransformAndTriggerArea)
{
    EXPECT_NE(exit->GetDependency("TransformComponent"), nullptr);
    EXPECT_NE(exit->GetDependency("CircleColliderComponent"), nullptr);
}

TEST_F(ExitTileTest, ThePlayerLeavesByTheSideTheTileStandsOn)
{
    struct Case
    {
        float x, y;
        // 0 is the negative x side, 1 positive x, 2 positive y, 3 negative y, and -1 means no
        // side.
        int side;
    };
    const Case cases[] = {
        {-400, 0, 0}, {400, 0, 1}, {0, -400, 3}, {0, 400, 2},
        {-400, 400, 0},          // a corner counts by x first
        {300.5f, 0, 1}, {-300.5f, 0, 0},
        {300, 300, -1}, {0, 0, -1}, // inside the room
    };
    // The limit itself still counts as inside: 300 gives -1 while 300.5 gives a side.
    for (const Case& c : cases)
        EXPECT_EQ(TileLevelSwitchBehavior::ExitSide(c.x, c.y), c.side) << c.x << ", " << c.y;

    PlaceTile(400, 0);
    // The player is a bare local object without components; its name is all the tile has to go by.
    GameObject player("Player", "", false);
    exit->OnCollision(&player);
    EXPECT_TRUE(LevelSwitchPending);
    EXPECT_EQ(PendingLevelName, "OrganicZone_B1");
    EXPECT_EQ(PendingEntryDirection, 1);
    EXPECT_TRUE(fade->IsRaising());
}

TEST_F(ExitTileTest, OnlyTheObjectNamedPlayerSetsItOffAndOnlyOncePerSwitch)
{
    PlaceTile(0, 400);
    // Near misses: a suffix, another case and a longer name, which a prefix or case-blind
    // comparison would let through.
    for (const char* name : {"Player0", "player", "PlayerBullet", "Enemy"})
    {
        GameObject other(name, "", false);
        exit->OnCollision(&other);
        EXPECT_FALSE(LevelSwitchPending) << name;
    }
    // A null partner must be ignored without a crash.
    exit->OnCollision(nullptr);
    EXPECT_FALSE(LevelSwitchPending);

    GameObject player("Player", "", false);
    exit->OnCollision(&player);
    ASSERT_TRUE(LevelSwitchPending);
    EXPECT_EQ(PendingEntryDirection, 2);
    // A second touch during the fade-out changes nothing.
    exit->levelName = "Elsewhere";
    // Name and side both change, so a second touch that got through would show as "Elsewhere" or
    // as side 0.
    PlaceTile(-400, 0);
    exit->OnCollision(&player);
    EXPECT_EQ(PendingLevelName, "OrganicZone_B1");
    EXPECT_EQ(PendingEntryDirection, 2);
}

TEST_F(ExitTileTest, AnExitInsideTheRoomIsReportedAndIgnored)
{
    // The centre yields side -1, so there is no entry direction to hand on.
    PlaceTile(0, 0);
    GameObject player("Player", "", false);
    EXPECT_NO_THROW(exit->OnCollision(&player));
    EXPECT_FALSE(LevelSwitchPending);
}

TEST_F(ExitTileTest, AnExitWithoutALevelNameIsReportedByNameAndLeadsNowhere)
{
    PlaceTile(400, 0);
    exit->levelName.clear();
    tile->SetName("NextLevelTrigger7");
    // Takes up the errors reported so far, so that the later call returns what this touch adds.
    NewErrors();
    GameObject player("Player", "", false);
    exit->OnCollision(&player);
    EXPECT_FALSE(LevelSwitchPending);
    EXPECT_NE(NewErrors().find("NextLevelTrigger7"), std::string::npos);
}

namespace
{
// The least state that answers yes to being the level editor; the tile's behaviour turns on the
// state in the stack.
struct EditorState : GameState
{
    EditorState() { name = "GSCreateLevel"; }
    bool IsLevelEditor() const override { return true; }
};
}

TEST_F(ExitTileTest, InTheEditorATouchOnlyShowsWhereTheExitLeads)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1920, 1080);
    // Keeps ImGui from reading or writing a settings file during the test.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // ImGui needs a display size and a built font atlas before NewFrame. The pixels are not used,
    // as nothing is drawn.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    EditorState editor;
    // The stack holds a pointer to a local, so it must be popped before this function returns.
    StateStack.push_back(&editor);

    PlaceTile(400, 0);
    exit->levelName = "OrganicZone_A1";
    GameObject player("Player", "", false);
    // ImGui clears a window's Active flag at the start of a frame unless it is submitted again, so
    // the second pass shows that each touch submits the message anew.
    for (int frame = 0; frame < 2; ++frame)
    {
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        exit->OnCollision(&player);
        ImGuiWindow* window = ImGui::FindWindowByName("Level Switch Message");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->Active) << frame;
        // EndFrame closes the frame without producing draw data, so no render backend is needed.
        ImGui::EndFrame();
    }
    EXPECT_FALSE(LevelSwitchPending);
    EXPECT_EQ(exit->levelName, "OrganicZone_A1");

    StateStack.pop_back();
    ImGui::DestroyContext(context);
}
