/*
 * Tests the pause toggle with its reactions to focus, iconifying and mute, and the pools that hand
 * out effect objects. Both work on global state: the pause flags, the current level, the state
 * stack and the effect pool. Each test therefore puts back what it changed, and its world objects
 * are removed by a helper's destructor.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/EffectPools.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameState.h"
#include "core/GameStateManager.h"
#include "core/Locks.h"
#include "app/Pause.h"
#include "ui/MenuAction.h"
#include "editor/GSCreateLevel.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"

namespace
{
// World objects made for one test and taken away with it.
class WorldObjects
{
public:
    GameObject* Add(const std::string& name)
    {
        GameObject* object = GameObjectFactory::NewObject(name, true);
        GameObjectFactory::AddObject(object);
        made.push_back(object);
        return object;
    }
    ~WorldObjects()
    {
        // Taken out of the factory before the delete, so the factory is not left with a pointer to
        // a dead object.
        for (GameObject* object : made)
        {
            GameObjectFactory::RemoveObject(object);
            delete object;
        }
    }
    std::vector<GameObject*> made;
};

// Called at both ends of each pause test; the call at the start also covers an earlier test that
// stopped at a failed ASSERT.
void ResetPauseFlags()
{
    GamePaused = false;
    PauseMenuShown = false;
    SoundSuppressed = false;
    UserMuted = false;
}
}

TEST(Pause, WithoutALevelTogglesBothFlagsAndTheRunningFlags)
{
    ResetPauseFlags();
    WorldObjects world;
    GameObject* a = world.Add("PauseProbe");
    // Same name as the first, which shows that the toggle reaches every object and not one per
    // name.
    GameObject* b = world.Add("PauseProbe");
    TogglePause();
    EXPECT_TRUE(GamePaused);
    EXPECT_TRUE(PauseMenuShown);
    EXPECT_FALSE(a->IsRunning());
    EXPECT_FALSE(b->IsRunning());
    TogglePause();
    EXPECT_FALSE(GamePaused);
    EXPECT_FALSE(PauseMenuShown);
    EXPECT_TRUE(a->IsRunning());
    EXPECT_TRUE(b->IsRunning());
    ResetPauseFlags();
}

TEST(Pause, InTheEditorOnlyTheMenuToggles)
{
    ResetPauseFlags();
    WorldObjects world;
    GameObject* a = world.Add("PauseProbe");
    GameStateManager::PushState(new GSCreateLevel());
    TogglePause();
    EXPECT_TRUE(PauseMenuShown);
    EXPECT_FALSE(GamePaused);
    EXPECT_TRUE(a->IsRunning());
    {
        // The state is removed from the stack directly, so the lock is taken by hand, and the
        // block releases it before the flags are reset.
        SpinLockGuard guard(StateStackLock);
        delete StateStack.back();
        StateStack.pop_back();
    }
    StateChanged = false;
    ResetPauseFlags();
}

TEST(Pause, BeforeTheFirstLevelLosingTheFocusOnlySilences)
{
    ResetPauseFlags();
    // Having no level is what sets this case apart: with one, losing the focus pauses too.
    ASSERT_EQ(GetCurrentLevel(), nullptr);
    OnFocusChanged(false);
    EXPECT_FALSE(GamePaused);
    EXPECT_FALSE(PauseMenuShown);
    EXPECT_TRUE(SoundSuppressed);
    OnFocusChanged(true);
    EXPECT_FALSE(GamePaused);
    EXPECT_FALSE(SoundSuppressed);
    // Escape still toggles while no level is current.
    TogglePause();
    EXPECT_TRUE(GamePaused);
    TogglePause();
    ResetPauseFlags();
}

TEST(Pause, FocusAndMute)
{
    ResetPauseFlags();
    Level room("Room", "");
    // Points at a local object, so it must be null again before the test ends.
    CurrentLevel = &room;
    // Losing focus while running pauses; regaining it keeps the pause and follows the mute.
    OnFocusChanged(false);
    EXPECT_TRUE(GamePaused);
    EXPECT_TRUE(SoundSuppressed);
    OnFocusChanged(true);
    EXPECT_TRUE(GamePaused);
    EXPECT_FALSE(SoundSuppressed);
    // Losing focus while paused only silences.
    OnFocusChanged(false);
    EXPECT_TRUE(GamePaused);
    EXPECT_TRUE(PauseMenuShown);
    // Muted while out of focus: regaining the focus must not bring the sound back, only unmuting
    // does.
    SetMuted(true);
    OnFocusChanged(true);
    EXPECT_TRUE(SoundSuppressed);
    // Iconifying while paused does not resume.
    OnIconifyChanged(true);
    EXPECT_TRUE(GamePaused);
    OnIconifyChanged(false);
    EXPECT_TRUE(SoundSuppressed);
    SetMuted(false);
    EXPECT_FALSE(SoundSuppressed);
    TogglePause();
    CurrentLevel = nullptr;
    ResetPauseFlags();
}

TEST(EffectPools, HandsOutInactiveObjectsOnly)
{
    WorldObjects world;
    std::vector<GameObject*> pool = {world.Add("PoolProbe"), world.Add("PoolProbe")};
    for (GameObject* object : pool)
        object->SetActive(false);
    // The first inactive object in pool order is taken and made active by the call.
    EXPECT_EQ(AcquirePooledObject(pool), pool[0]);
    EXPECT_TRUE(pool[0]->IsActive());
    EXPECT_EQ(AcquirePooledObject(pool), pool[1]);
    EXPECT_EQ(AcquirePooledObject(pool), nullptr); // the pool does not grow
    EXPECT_EQ(pool.size(), 2u);
    // Deactivating an object is all it takes to return it to the pool.
    pool[0]->SetActive(false);
    EXPECT_EQ(AcquirePooledObject(pool), pool[0]);
}

TEST(EffectPools, ExactNamesOnly)
{
    WorldObjects world;
    GameObject* impact = world.Add("ImpactFX");
    impact->SetActive(false);
    // The global pool only borrows the object, which the helper deletes, so it is cleared at the
    // end.
    ImpactFxPool = {impact};
    // The object is still free here, so null for the near misses comes from the name: case, a
    // missing ending or a trailing space. The last check gets null because the object is in use.
    for (const char* name : {"impactfx", "Impact", "ImpactFX ", "", "Explosion"})
        EXPECT_EQ(GetPooledEffect(name), nullptr) << name;
    EXPECT_EQ(GetPooledEffect("ImpactFX"), impact);
    EXPECT_EQ(GetPooledEffect("ImpactFX"), nullptr);
    ImpactFxPool.clear();
}
