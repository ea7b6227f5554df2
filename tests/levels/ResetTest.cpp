#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"

namespace
{
class ResetTest : public LevelTest
{
protected:
    Level* Loaded(const std::string& name)
    {
        auto* level = new Level(name, "");
        level->CreateObject("Crate");
        SpinLockGuard guard(LoadedLevelsLock);
        LoadedLevels.push_back(level);
        return level;
    }
};
}

// The reset empties the loaded levels but "WinScreen" at once; the levels it dropped, and
// their objects, live until the end of the frame, since the button that asked may be theirs.
TEST_F(ResetTest, OnlyTheWinScreenStaysAndTheRestGoAtTheEndOfTheFrame)
{
    Level* room = Loaded("RoomA");
    Level* win = Loaded("WinScreen");
    Loaded("RoomB");
    CurrentLevel = room;
    GameObject* marker = room->GetObjects().front();

    ResetLoadedLevels();
    EXPECT_EQ(GetCurrentLevel(), nullptr);
    EXPECT_EQ(LoadedLevels, std::vector<Level*>({win}));
    EXPECT_FALSE(InWorld(marker)); // the current level was deactivated
    EXPECT_EQ(DroppedLevelCount(), 2u);
    EXPECT_EQ(marker->GetArchetypeName(), "Crate"); // still alive within the frame
    Frame();
    EXPECT_EQ(DroppedLevelCount(), 0u);
}

TEST_F(ResetTest, AWinScreenThatIsCurrentIsDeactivatedAndKept)
{
    Level* win = Loaded("WinScreen");
    CurrentLevel = win;
    GameObject* marker = win->GetObjects().front();
    ResetLoadedLevels();
    EXPECT_EQ(GetCurrentLevel(), nullptr);
    EXPECT_EQ(LoadedLevels, std::vector<Level*>({win}));
    EXPECT_FALSE(InWorld(marker));
    Frame();
    EXPECT_EQ(win->GetObjects().front(), marker);
}

TEST_F(ResetTest, NothingLoadedChangesNothing)
{
    ResetLoadedLevels();
    EXPECT_TRUE(LoadedLevels.empty());
    EXPECT_EQ(GetCurrentLevel(), nullptr);
    EXPECT_EQ(DroppedLevelCount(), 0u);
}
