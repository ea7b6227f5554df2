#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "ui/HoverComponent.h"
#include "ui/MenuAction.h"
#include "ui/MenuComponent.h"
#include "ui/PauseMenu.h"

namespace
{
// An action that writes its tag into a shared log.
struct Recorder : MenuAction
{
    Recorder(std::vector<std::string>& log, std::string tag) : MenuAction("Recorder"), log(log), tag(std::move(tag)) {}
    void Action() override { log.push_back(tag); }
    std::vector<std::string>& log;
    std::string tag;
};

class MenuButtonTest : public UiTest
{
protected:
    GameObject* Button(glm::vec2 position, glm::vec2 half, const std::string& tag)
    {
        GameObject* object = Make("Button", {"TransformComponent", "MenuComponent"});
        Part<TransformComponent>(object, "TransformComponent")->SetTranslation(position);
        auto* menu = Part<MenuComponent>(object, "MenuComponent");
        menu->SetHalfSize(half);
        menu->SetLeft(new Recorder(log, tag + "L"));
        menu->SetRight(new Recorder(log, tag + "R"));
        return object;
    }
    std::vector<std::string> log;
};
}

// The box in world coordinates: the mouse plus the camera, edges inside.
TEST_F(MenuButtonTest, TheBoxIsTestedInWorldCoordinatesWithItsEdgesInside)
{
    struct Case
    {
        glm::vec2 camera;
        glm::vec2 mouse; // screen space
        glm::vec2 half;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, {100, 50}, {0, 0}, true},      // a box of no size: its very centre only
        {{0, 0}, {101, 50}, {0, 0}, false},
        {{0, 0}, {140, 70}, {40, 20}, true},    // corner on the edge
        {{0, 0}, {60, 30}, {40, 20}, true},
        {{0, 0}, {141, 50}, {40, 20}, false},
        {{0, 0}, {100, 29}, {40, 20}, false},
        {{100, 50}, {0, 0}, {1, 1}, true},      // the camera moved onto the button
        {{100, 50}, {100, 50}, {1, 1}, false},  // its screen position no longer counts
    };
    GameObject* button = Button({100, 50}, {0, 0}, "A");
    auto* menu = Part<MenuComponent>(button, "MenuComponent");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mouse " << c.mouse.x << "," << c.mouse.y << " camera " << c.camera.x);
        SetCamera(c.camera);
        menu->SetHalfSize(c.half);
        input.MoveTo(c.mouse);
        Frame();
        EXPECT_EQ(menu->IsHovered(), c.inside);
    }
}

TEST_F(MenuButtonTest, APressIsATriggerAndBothButtonsRunLeftFirst)
{
    GameObject* button = Button({0, 0}, {50, 50}, "A");
    auto* menu = Part<MenuComponent>(button, "MenuComponent");
    input.buttons = {0};
    Frame();
    EXPECT_TRUE(menu->IsLeftClicked());
    Frame(); // held
    EXPECT_FALSE(menu->IsLeftClicked());
    EXPECT_EQ(log, std::vector<std::string>({"AL"}));

    input.buttons = {};
    Frame();
    input.buttons = {0, 1};
    Frame();
    EXPECT_EQ(log, std::vector<std::string>({"AL", "AL", "AR"}));

    // Pressed outside and dragged in: nothing.
    input.buttons = {};
    input.MoveTo({500, 500});
    Frame();
    input.buttons = {0};
    Frame();
    input.MoveTo({0, 0});
    Frame();
    EXPECT_EQ(log.size(), 3u);
}

// One press runs one action: a button shown or standing under the one that ran, and the second
// update of a paused frame, see the same press and run nothing.
TEST_F(MenuButtonTest, OnePressRunsOneAction)
{
    GameObject* first = Button({0, 0}, {50, 50}, "A");
    GameObject* second = Button({10, 0}, {50, 50}, "B");
    input.buttons = {0};
    Frame();
    EXPECT_EQ(log, std::vector<std::string>({"AL"}));
    EXPECT_TRUE(Part<MenuComponent>(second, "MenuComponent")->IsLeftClicked());

    input.buttons = {};
    Frame();
    input.buttons = {0};
    first->Update(0.0f);
    first->Update(0.01f); // the same frame again
    EndFrame();
    EXPECT_EQ(log, std::vector<std::string>({"AL", "AL"}));
}

TEST_F(MenuButtonTest, ANegativeSizeIsRefusedAndKeepsTheOldOne)
{
    GameObject* button = Button({0, 0}, {3, 4}, "A");
    auto* menu = Part<MenuComponent>(button, "MenuComponent");
    EXPECT_THROW(
        {
            try
            {
                menu->SetHalfSize({-1, 5});
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "Invalid size");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(menu->GetHalfSize(), glm::vec2(3, 4));
    EXPECT_THROW(menu->SetHalfSize({2, -0.5f}), std::runtime_error);
}

TEST_F(MenuButtonTest, ASlotKeepsTheActionItIsGivenAgainAndInitFillsEmptySlots)
{
    GameObject* object = Make("Button", {"TransformComponent", "MenuComponent"});
    auto* menu = Part<MenuComponent>(object, "MenuComponent");
    ASSERT_NE(menu->GetLeft(), nullptr);
    EXPECT_EQ(menu->GetLeft()->name, "");
    MenuAction* held = menu->GetLeft();
    menu->SetLeft(held);
    EXPECT_EQ(menu->GetLeft(), held);
    EXPECT_EQ(menu->GetLeft()->name, ""); // still alive
}

// The hover loop starts once per entry into the box; at rest the sheet shows frame 29.
TEST_F(MenuButtonTest, HoverLoopsWhileInsideAndRestsOnTheLastFrame)
{
    GameObject* object = Make("Button", {"TransformComponent", "SpriteComponent", "SimpleAnimationComponent",
                                         "SoundComponent", "MenuComponent", "HoverComponent"});
    Part<MenuComponent>(object, "MenuComponent")->SetHalfSize({50, 50});
    auto* animation = Part<SimpleAnimationComponent>(object, "SimpleAnimationComponent");
    input.MoveTo({500, 500});
    Frame();
    EXPECT_EQ(animation->GetFrameCount(), 29);
    EXPECT_TRUE(animation->GetSingleFrame());
    EXPECT_FALSE(animation->GetLooping());

    input.MoveTo({0, 0});
    Frame(); // the button sees the mouse; the hover follows the flag of this update
    EXPECT_EQ(animation->GetFrameCount(), 28);
    EXPECT_TRUE(animation->GetLooping());
    EXPECT_FALSE(animation->GetSingleFrame());
    animation->SetFrameCount(5); // a restart would put 28 back
    Frame();
    EXPECT_EQ(animation->GetFrameCount(), 5);

    input.MoveTo({500, 500});
    Frame(); // the first update after leaving changes nothing
    EXPECT_EQ(animation->GetFrameCount(), 5);
    Frame();
    EXPECT_EQ(animation->GetFrameCount(), 29);
    EXPECT_TRUE(animation->GetSingleFrame());
}
