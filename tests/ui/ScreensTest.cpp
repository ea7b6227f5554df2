/*
 * Runs the logo screen and the cursor through chosen frame times and held input, and checks the
 * tint, sprite path, position and pending level name that result. The logo tests update the screen
 * object directly, while the cursor tests run the whole world step. Both end the input frame after
 * the update, so a key held over two steps is a new press in the first one only.
 */
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "core/GameObject.h"
#include "levels/LevelManager.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "ui/CursorComponent.h"
#include "ui/LogoScreenComponent.h"

namespace
{
// A logo screen that fades in for 1 s, holds for 2 s and fades out for 1 s: 4, 8 and 4 updates at
// Step's default of 0.25 s. It goes on to Logo2 by itself and to MainMenu when skipped, so the
// pending name tells which way it ended.
class LogoScreenTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        MakeFade();
        screen = Make("Logo1_Screen", {"TransformComponent", "SpriteComponent", "LogoScreenComponent"});
        logo = Part<LogoScreenComponent>(screen, "LogoScreenComponent");
        sprite = Part<SpriteComponent>(screen, "SpriteComponent");
        logo->SetFadeInDuration(1.0f);
        logo->SetNormalDuration(2.0f);
        logo->SetFadeOutDuration(1.0f);
        logo->SetNextLevel("Logo2");
        logo->SetMenuLevel("MainMenu");
    }
    void Step(float dt = 0.25f)
    {
        // Only the screen object moves; the fade and the rest of the world stand still.
        screen->Update(dt);
        EndFrame();
    }
    GameObject* screen = nullptr;
    LogoScreenComponent* logo = nullptr;
    SpriteComponent* sprite = nullptr;
};
}

TEST_F(LogoScreenTest, FadesInHoldsFadesOutThenAsksForTheNextLevel)
{
    // Each alpha matches the time passed before its update: update 1 gives 0, update 5 (1 s) the
    // first full 1, update 13 (3 s) the last one, and update 16 (3.75 s) gives 0.25.
    const std::vector<float> alphas = {0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.75f, 0.5f, 0.25f};
    for (size_t i = 0; i < alphas.size(); ++i)
    {
        Step();
        EXPECT_FLOAT_EQ(sprite->GetTint().a, alphas[i]) << "update " << i + 1;
        EXPECT_FALSE(LevelSwitchPending) << "update " << i + 1;
    }
    // Update 17 starts with the full 4 s behind it, so it asks for the level instead of drawing
    // another step of the fade.
    Step();
    EXPECT_TRUE(LevelSwitchPending);
    EXPECT_EQ(PendingLevelName, "Logo2");
    EXPECT_FLOAT_EQ(sprite->GetTint().a, 0.25f); // not written in that update
    EXPECT_FLOAT_EQ(logo->GetTimer(), 0.0f);
}

// With all three durations zero, a single update passes through every phase and reaches the
// request.
TEST_F(LogoScreenTest, NoDurationsAskAtOnceAndLeaveTheTint)
{
    logo->SetFadeInDuration(0);
    logo->SetNormalDuration(0);
    logo->SetFadeOutDuration(0);
    const float before = sprite->GetTint().a;
    Step();
    EXPECT_EQ(PendingLevelName, "Logo2");
    EXPECT_EQ(sprite->GetTint().a, before);
}

TEST_F(LogoScreenTest, EachNewPressSkipsASkippableScreenOnly)
{
    struct Case
    {
        int key;    // a key, or -1
        int button; // a mouse button, or -1
        bool skippable;
        bool skips;
    };
    const Case cases[] = {
        {GLFW_KEY_ENTER, -1, true, true},  {GLFW_KEY_SPACE, -1, true, true}, {GLFW_KEY_ESCAPE, -1, true, true},
        {-1, 0, true, true},               {-1, 1, true, true},              {GLFW_KEY_A, -1, true, false},
        {GLFW_KEY_SPACE, -1, false, false}, {-1, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " button " << c.button << " skippable " << c.skippable);
        logo->SetSkippable(c.skippable);
        // The request stays in these globals until cleared, so a row would otherwise see the one
        // before it.
        LevelSwitchPending = false;
        PendingLevelName.clear();
        if (c.key >= 0)
            input.keys = {c.key};
        if (c.button >= 0)
            input.buttons = {c.button};
        // Eight rows of three 0.01 s steps come to 0.24 s, still inside the 1 s fade in, so a
        // request here can only come from the input.
        Step(0.01f);
        EXPECT_EQ(PendingLevelName, c.skips ? "MainMenu" : "");
        // Held down: no second skip.
        LevelSwitchPending = false;
        PendingLevelName.clear();
        Step(0.01f);
        EXPECT_EQ(PendingLevelName, "");
        input.keys.clear();
        input.buttons.clear();
        // A step with nothing held makes the released state the previous one, so the next row's
        // press is new again.
        Step(0.01f);
    }
}

namespace
{
class CursorTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        cursor = Make("Cursor", {"TransformComponent", "SpriteComponent", "CursorComponent"});
        sprite = Part<SpriteComponent>(cursor, "SpriteComponent");
    }
    GameObject* cursor = nullptr;
    SpriteComponent* sprite = nullptr;
};
const std::string Menu = "ArtAssets\\UI_MenusFonts\\UI_reticle_01.png";
const std::string Gun = "ArtAssets\\UI_MenusFonts\\UI_reticle_05.png";
}

// The reticle is chosen once on entering a level, by its name.
TEST_F(CursorTest, TheReticleFollowsTheLevelName)
{
    struct Case
    {
        const char* level;
        std::string expected;
    };
    const Case cases[] = {
        {"MainMenu", Menu}, {"OrganicZone_A1", Gun}, {"RuinZone_G2", Gun}, {"Logo1", Menu}, {"WinScreen", Menu},
        {"RuinZone_G2", Menu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        MakeCurrentLevel(c.level);
        Frame();
        EXPECT_EQ(sprite->GetSpritePath(), c.expected);
    }
    // Staying on the level never sets it again.
    sprite->SetSpritePath("ArtAssets\\UI_MenusFonts\\UI_reticle_07.png");
    // This path is neither of the two reticles above, so a second choice in this frame would show.
    Frame();
    EXPECT_EQ(sprite->GetSpritePath(), "ArtAssets\\UI_MenusFonts\\UI_reticle_07.png");
}

TEST_F(CursorTest, TheCursorStandsAtTheMouseInWorldCoordinates)
{
    auto* transform = Part<TransformComponent>(cursor, "TransformComponent");
    // The mouse starts at 960, 540, the middle of the screen, so the cursor stands exactly on the
    // camera.
    SetCamera({100, 50});
    Frame();
    EXPECT_EQ(transform->GetTranslation(), glm::vec2(100, 50));
    // The cursor goes to pixel 930, 520, which is -30, 20 from the centre; added to the camera's
    // 100, 50 that gives 70, 70.
    input.MoveTo({-30, 20});
    Frame();
    EXPECT_EQ(transform->GetTranslation(), glm::vec2(70, 70));
}
