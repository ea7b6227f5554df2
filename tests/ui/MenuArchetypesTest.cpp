/*
 * Loads the menu and logo screen archetypes from the game's data folder and checks the values that
 * tie screens and actions together. The fixture moves the process into that folder for the length
 * of a test and back afterwards. The tests read objects without running Init on them, so what they
 * see is what the data holds.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "serialization/ArchetypeFile.h"
#include "support/GLTestContext.h"
#include "ui/LogoScreenComponent.h"
#include "ui/MenuAction.h"
#include "ui/MenuComponent.h"

namespace
{
// Reads archetypes from the game's own data folder.
class GameData : public testing::Test
{
protected:
    // The starting folder must be saved before the change, because TearDown returns to it.
    void SetUp() override
    {
        ASSERT_NE(GLTestContext::Get(), nullptr);
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(VORINE_DATA_DIR), 0);
    }
    // The working folder belongs to the whole process, so leaving it changed would break relative
    // paths in tests that run later.
    void TearDown() override { ASSERT_EQ(chdir(home), 0); }
    static std::unique_ptr<GameObject> Read(const std::string& name)
    {
        // The caller owns the loaded object, which is freed at the end of its scope.
        return std::unique_ptr<GameObject>(LoadArchetypeFile(name, false, false));
    }
    char home[4096] = {};
};
}

// Every button of the game names its action in its archetype, and reading gives that action.
TEST_F(GameData, EachButtonReadsBackWithItsAction)
{
    // Actions may be shared: "Pause_no" and "Pause_HowTo" both run "No". "Pause_yes" holds
    // "MainMenu", which switches level from a room but closes the window when already on the main
    // menu.
    const std::pair<const char*, const char*> buttons[] = {
        {"Pause_resumeGame", "ResumeGame"},  {"Pause_options", "Options"},    {"Pause_credits", "Credits_Ask"},
        {"Pause_controls", "Controls"},      {"Pause_quit", "QuitMenu"},      {"Pause_yes", "MainMenu"},
        {"Pause_Yes_Credits", "Credits"},    {"Pause_no", "No"},              {"Pause_HowTo", "No"},
        {"Pause_FullScreen", "FullScreen"},  {"Pause_Windowed", "Windowed"},  {"Pause_Mute", "Mute"},
        {"Pause_UnMute", "UnMute"},          {"MainMenu_Play", "SwitchLevel"}, {"MainMenu_Editor", "SwitchToLevelEditor"},
        {"MainMenu_Credits", "Credits_Ask"}, {"MainMenu_Quit", "QuitMenu"},   {"WinScreen_PlayAgain", "PlayAgain"},
        {"WinScreen_MainMenu", "NPMainMenu"},
    };
    for (const auto& [archetype, action] : buttons)
    {
        SCOPED_TRACE(archetype);
        std::unique_ptr<GameObject> object = Read(archetype);
        ASSERT_NE(object, nullptr);
        auto* menu = object->Get<MenuComponent>("MenuComponent");
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->GetLeft(), nullptr);
        EXPECT_EQ(menu->GetLeft()->name, action);
        // A box of no width could be hit only along its centre line, so the data must give a real
        // size.
        EXPECT_GT(menu->GetHalfSize().x, 0.0f);
        // The right button has no action (a placeholder comes at Init).
        EXPECT_TRUE(menu->GetRight() == nullptr || menu->GetRight()->name.empty());
    }
}

TEST_F(GameData, TheLogoScreensLeadFromOneToTheNext)
{
    struct Screen
    {
        const char* archetype;
        const char* next;
    };
    // Two chains end at the main menu: Logo1 to Logo2, and Credits1 to Credits2. The menu level is
    // "MainMenu" on all four, even where the next level is another screen.
    const Screen screens[] = {{"Logo1_Screen", "Logo2"}, {"Logo2_Screen", "MainMenu"},
                              {"Credits1_Screen", "Credits2"}, {"Credits2_Screen", "MainMenu"}};
    for (const Screen& s : screens)
    {
        SCOPED_TRACE(s.archetype);
        std::unique_ptr<GameObject> object = Read(s.archetype);
        ASSERT_NE(object, nullptr);
        auto* logo = object->Get<LogoScreenComponent>("LogoScreenComponent");
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->GetNextLevel(), s.next);
        EXPECT_EQ(logo->GetMenuLevel(), "MainMenu");
        EXPECT_TRUE(logo->GetSkippable());
    }
    std::unique_ptr<GameObject> first = Read("Logo1_Screen");
    auto* logo = first->Get<LogoScreenComponent>("LogoScreenComponent");
    // Exact comparison works here, as 1 and 2 have exact float values.
    EXPECT_EQ(logo->GetFadeInDuration(), 1.0f);
    EXPECT_EQ(logo->GetNormalDuration(), 2.0f);
    EXPECT_EQ(logo->GetFadeOutDuration(), 1.0f);
}
