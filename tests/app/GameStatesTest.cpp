/*
 * Pins the names the game states report and the rule that turns entries of the levels folder into
 * button labels. The label rule is tested first on plain strings, then through a real temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/GSChooseState.h"
#include "app/GSGameplay.h"
#include "editor/GSCreateLevel.h"

namespace fs = std::filesystem;

TEST(GameStates, Names)
{
    // The reported name differs from the class name here, so code comparing state names has to use
    // this string.
    EXPECT_EQ(GSChooseState().GetName(), "GSFade");
    EXPECT_EQ(GSGameplay().GetName(), "GameplayGameState");
    EXPECT_FALSE(GSGameplay().IsLevelSelectorShown());
    EXPECT_EQ(GSCreateLevel().GetName(), "GSCreateLevel");
}

TEST(LevelSelector, LabelRule)
{
    struct Case
    {
        const char* entry;
        const char* label; // null: no button
    };
    const Case cases[] = {
        {"Logo1.json", "Logo1"},
        {"MainMenu.json", "MainMenu"},
        {"test.temp", "test"},     // the last five characters go, whatever they are
        {"Backup", "B"},           // a folder is listed like a file
        {"abcde", ""},             // exactly five: an empty label
        {"abcd", nullptr},         // shorter than five: no button
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        std::optional<std::string> label = LevelSelectorLabel(c.entry);
        // Tells an entry without a button from one with an empty label; the ASSERT guards the
        // dereference after it.
        if (c.label)
        {
            ASSERT_TRUE(label.has_value()) << c.entry;
            EXPECT_EQ(*label, c.label);
        }
        else
        {
            EXPECT_FALSE(label.has_value()) << c.entry;
        }
    }
}

TEST(LevelSelector, ListsTheLevelsFolder)
{
    // The process id keeps test runs at the same time apart.
    fs::path folder = fs::temp_directory_path() / ("vorine-levels-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"Logo1.json", "MainMenu.json", "test.temp", "x.js"})
        std::ofstream(folder / name) << "{}";
    std::vector<std::string> labels = LevelSelectorLabels(folder.string());
    // A directory is listed in no fixed order. "x.js" has four characters and so yields no label.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Logo1", "MainMenu", "test"}));
    fs::remove_all(folder);
    EXPECT_TRUE(LevelSelectorLabels(folder.string()).empty()); // a folder that cannot be listed
}
