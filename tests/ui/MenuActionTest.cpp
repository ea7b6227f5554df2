#include <functional>
#include <memory>
#include <string>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <rttr/type>

#include "UiTestSupport.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameStateManager.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "app/Pause.h"
#include "core/GameState.h"
#include "core/TransformComponent.h"
#include "support/GLTestContext.h"
#include "ui/MenuAction.h"
#include "ui/MenuComponent.h"
#include "ui/PauseMenu.h"

namespace
{
const char* const ActionNames[] = {"SwitchLevel", "QuitGame",   "SwitchToLevelEditor", "MainMenu", "ResumeGame",
                                   "QuitMenu",    "No",         "Controls",            "Options",  "NPMainMenu",
                                   "FullScreen",  "Windowed",   "Mute",                "UnMute",   "Credits",
                                   "Credits_Ask", "PlayAgain"};

std::unique_ptr<MenuAction> MakeByName(const std::string& name)
{
    rttr::variant made = rttr::type::get_by_name(name).create();
    bool ok = false;
    MenuAction* action = made.is_valid() ? made.convert<MenuAction*>(&ok) : nullptr;
    return std::unique_ptr<MenuAction>(ok ? action : nullptr);
}
}

// Every action is made by its class name, carries that name, and survives a button's cloning.
TEST(MenuActionNames, EachActionIsMadeByNameAndClonedAsItself)
{
    for (const char* name : ActionNames)
    {
        SCOPED_TRACE(name);
        std::unique_ptr<MenuAction> action = MakeByName(name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->name, name);
        std::unique_ptr<MenuAction> copy(CloneMenuAction(action.get()));
        EXPECT_EQ(copy->name, name);
        EXPECT_EQ(rttr::type::get(*copy).get_name().to_string(), name);

        // The same through a button's clone: the prototype's slot is rebuilt from its name.
        GameObject owner("Button", "", false);
        MenuComponent prototype(&owner);
        prototype.SetLeft(action.release());
        MenuComponent clone(&prototype, &owner);
        ASSERT_NE(clone.GetLeft(), nullptr);
        EXPECT_EQ(clone.GetLeft()->name, name);
        EXPECT_NE(clone.GetLeft(), prototype.GetLeft());
    }
}

TEST(MenuActionNames, NamesThatAreNoActionMakeNothingAndClonePlaceholders)
{
    for (const char* name : {"", "MenuAction", "Quitgame", "TransformComponent"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(MakeByName(name), nullptr);
        MenuAction source{std::string(name)};
        std::unique_ptr<MenuAction> copy(CloneMenuAction(&source));
        EXPECT_EQ(copy->name, "");
        EXPECT_EQ(rttr::type::get(*copy), rttr::type::get<MenuAction>());
    }
    std::unique_ptr<MenuAction> none(CloneMenuAction(nullptr));
    EXPECT_EQ(none->name, "");
}

TEST(MenuActionNames, SwitchLevelKeepsItsLevelThroughACloneAndTheReflectedProperty)
{
    SwitchLevel source;
    rttr::type::get<SwitchLevel>().get_property("Level").set_value(source, std::string("RuinZone_G2"));
    EXPECT_EQ(source.GetLevel(), "RuinZone_G2");
    std::unique_ptr<MenuAction> copy(CloneMenuAction(&source));
    auto* level = dynamic_cast<SwitchLevel*>(copy.get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLevel(), "RuinZone_G2");
    level->SetLevel(level->GetLevel()); // given its own field: unchanged
    EXPECT_EQ(level->GetLevel(), "RuinZone_G2");
}

namespace
{
class MenuActionEffects : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        MakeFade();
        MakePauseObjects();
    }
};

struct EffectCase
{
    const char* action;
    const char* level;      // current level name; null for none
    bool paused;            // the pause page is up when the action runs
    const char* requested;  // the switch requested afterwards; null for none
    const char* activeSet;  // the pause objects active afterwards
    bool pausedAfter;
    bool closes;            // the window is asked to close
};

const char* const MainPage = "111111000000000";
const char* const NoPage = "000000000000000";
const char* const QuitAsk = "000000110100000";
const char* const CreditsAsk = "000000101100000";
}

// Each action run on a small world: the flags, the requested level, the pause page and the
// window it leaves. Actions that leave for another level resume the game and take the pause
// pages down first; "MainMenu" on the main menu only closes the window.
TEST_F(MenuActionEffects, EachActionLeavesTheWorldAsExpected)
{
    const EffectCase cases[] = {
        {"SwitchLevel", "Logo9", true, "OrganicZone_A1", NoPage, false, false},
        {"SwitchLevel", "MainMenu", false, "OrganicZone_A1", NoPage, false, false},
        {"Credits", "Room", true, "Credits1", NoPage, false, false},
        {"Credits", "MainMenu", false, "Credits1", NoPage, false, false},
        {"NPMainMenu", "WinScreen", false, "MainMenu", NoPage, false, false},
        {"MainMenu", "Room", true, "MainMenu", NoPage, false, false},
        {"MainMenu", "Room", false, "MainMenu", NoPage, false, false},
        {"MainMenu", "MainMenu", false, nullptr, QuitAsk, false, true},
        {"ResumeGame", "Room", true, nullptr, NoPage, false, false},
        {"ResumeGame", "Room", false, nullptr, MainPage, true, false},
        {"QuitMenu", "Room", true, nullptr, QuitAsk, true, false},
        {"Credits_Ask", "MainMenu", false, nullptr, CreditsAsk, false, false},
        {"No", "Room", true, nullptr, MainPage, true, false},
        {"No", "MainMenu", false, nullptr, NoPage, false, false},
        {"Controls", "Room", true, nullptr, "000000000010000", true, false},
        {"Options", "Room", true, nullptr, "100000000001111", true, false},
        {"QuitGame", "MainMenu", false, nullptr, NoPage, false, true},
        {"Mute", "Room", true, nullptr, MainPage, true, false},
    };
    for (const EffectCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.action) + " on " + (c.level ? c.level : "no level") +
                     (c.paused ? ", paused" : ""));
        if (c.level)
            MakeCurrentLevel(c.level);
        if (c.paused)
            TogglePause();
        // The confirmation page for the main menu's own quit: opened without a pause.
        if (std::string(c.action) == "MainMenu" && std::string(c.level) == "MainMenu")
            PauseMenu().ShowAsk(0);
        if (std::string(c.action) == "No" && std::string(c.level) == "MainMenu")
            PauseMenu().ShowAsk(1);

        MakeByName(c.action)->Action();

        EXPECT_EQ(LevelSwitchPending, c.requested != nullptr);
        if (c.requested)
            EXPECT_EQ(PendingLevelName, c.requested);
        EXPECT_EQ(ActivePauseSet(), c.activeSet);
        EXPECT_EQ(GamePaused, c.pausedAfter);
        EXPECT_EQ(glfwWindowShouldClose(GLTestContext::Get()) != 0, c.closes);

        // Back to a level-less, unpaused world with the pause objects down.
        if (GamePaused)
            TogglePause();
        TearDown();
        SetUp();
    }
}

TEST_F(MenuActionEffects, MuteAndUnMuteSetTheChoiceAndSurviveAPause)
{
    MakeCurrentLevel("Room");
    MakeByName("Mute")->Action();
    EXPECT_TRUE(UserMuted);
    EXPECT_TRUE(SoundSuppressed);
    TogglePause();
    TogglePause();
    EXPECT_TRUE(SoundSuppressed);
    MakeByName("UnMute")->Action();
    EXPECT_FALSE(UserMuted);
    EXPECT_FALSE(SoundSuppressed);
}

TEST_F(MenuActionEffects, TheWindowModesKeepTheFullScreenFlagInStep)
{
    const bool before = FullscreenActive;
    MakeByName("Windowed")->Action();
    EXPECT_FALSE(FullscreenActive);
    MakeByName("FullScreen")->Action();
    EXPECT_TRUE(FullscreenActive);
    MakeByName("Windowed")->Action();
    FullscreenActive = before;
}

TEST_F(MenuActionEffects, TheLevelEditorIsPushedOnTopOfTheStates)
{
    const std::string before = GameStateManager::GetCurrentStateName();
    StateChanged = false;
    MakeByName("SwitchToLevelEditor")->Action();
    EXPECT_EQ(GameStateManager::GetCurrentStateName(), "GSCreateLevel");
    EXPECT_TRUE(StateChanged);
    StateChanged = false;
    // With the editor on top a second one would drop the edited level unsaved.
    const size_t depth = StateStack.size();
    MakeByName("SwitchToLevelEditor")->Action();
    EXPECT_EQ(StateStack.size(), depth);
    EXPECT_FALSE(StateChanged);
    // The other tests run without the editor on top.
    delete StateStack.back();
    StateStack.pop_back();
    EXPECT_EQ(GameStateManager::GetCurrentStateName(), before);
}

TEST_F(MenuActionEffects, AMainMenuActionMakesTheFarZoneLoadableAgainAndPlayAgainDoesNot)
{
    AncientZoneH4Preloaded = true;
    MakeCurrentLevel("Room");
    MakeByName("PlayAgain")->Action();
    EXPECT_TRUE(AncientZoneH4Preloaded);
    EXPECT_EQ(PendingLevelName, "OrganicZone_A1");
    EXPECT_EQ(GetCurrentLevel(), nullptr);
    MakeByName("NPMainMenu")->Action();
    EXPECT_FALSE(AncientZoneH4Preloaded);
}
