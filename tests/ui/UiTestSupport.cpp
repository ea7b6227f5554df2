/*
 * Builds the small world the UI tests run in and takes it down again. Objects, levels, flags and
 * the input source are globals of the engine, so what SetUp and the Make functions put there must
 * be removed by TearDown before the next test. Tests set the held input, run a world step and then
 * end the input frame, in that order.
 */
#include "UiTestSupport.h"

#include <chrono>
#include <thread>

#include <GLFW/glfw3.h>

#include "app/WorldUpdate.h"
#include "core/Component.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"
#include "support/GLTestContext.h"
#include "support/WorldReset.h"
#include "app/Pause.h"
#include "ui/MenuAction.h"
#include "ui/PauseMenu.h"

void UiTest::SetUp()
{
    // A failure here ends SetUp and skips the test body, but TearDown still runs, which is why it
    // checks the window for null.
    ASSERT_NE(GLTestContext::Get(), nullptr);
    SetKeyStateSource(&input);
    InputInit();
    // Reads the empty input once, so a key set by the test counts as newly pressed.
    InputUpdate();
    camera = Make("CameraMain", {"TransformComponent"});
}

void UiTest::TearDown()
{
    // The source is a member of this fixture and dies with it, so the engine must let go of the
    // pointer first.
    SetKeyStateSource(nullptr);
    // Preloads started by the actions find no level file here; they end on their own.
    while (LiveLoaderThreads() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Comes after the wait, so that no loader thread is still at work while levels and prototypes
    // are freed.
    FreeLevelsWorldAndPrototypes();
    GamePaused = false;
    PauseMenuShown = false;
    UserMuted = false;
    SoundSuppressed = false;
    LevelSwitchPending = false;
    PendingLevelName.clear();
    // The window is shared between tests, so a close request would carry over into the next one.
    if (GLFWwindow* window = GLTestContext::Get())
        glfwSetWindowShouldClose(window, GLFW_FALSE);
}

GameObject* UiTest::Make(const std::string& archetype, const std::vector<std::string>& classes, bool inWorld)
{
    GameObject* object = GameObjectFactory::NewObject(archetype, true);
    for (const std::string& name : classes)
    {
        // An earlier class may have brought this one along as a required sibling; a second copy is
        // not added.
        if (object->GetComponent(name))
            continue;
        Component* component = CreateComponentByName(name, object);
        // ASSERT_NE would not compile in a function that returns a value, so an unknown class
        // fails the test and is skipped.
        EXPECT_NE(component, nullptr) << name;
        if (component)
            object->AddComponent(component);
    }
    // List and Init wait until all components are on the object, so that Init can find its
    // siblings whatever order the classes were named in.
    object->BuildUpdateList();
    object->InitComponents();
    if (inWorld)
        GameObjectFactory::AddObject(object);
    return object;
}

Component* UiTest::FindComponent(GameObject* object, const std::string& className)
{
    return object ? object->GetComponent(className) : nullptr;
}

Level* UiTest::MakeCurrentLevel(const std::string& name, const std::vector<GameObject*>& objects)
{
    auto* level = new Level(name, "");
    for (GameObject* object : objects)
        level->AddObject(object);
    {
        // The list is shared with the loader threads, so the lock is held just for the push.
        SpinLockGuard guard(LoadedLevelsLock);
        LoadedLevels.push_back(level);
    }
    CurrentLevel = level;
    return level;
}

GameObject* UiTest::MakeFade()
{
    return Make("Fade", {"TransformComponent", "SpriteComponent", "FadeBehaviorComponent"});
}

void UiTest::MakePauseObjects()
{
    PauseMenu menu;
    for (const std::string& name : menu.GetNames())
        Make(name, {"TransformComponent"})->SetActive(false);
}

std::string UiTest::ActivePauseSet()
{
    std::string set;
    PauseMenu menu;
    for (const std::string& name : menu.GetNames())
    {
        GameObject* object = GameObjectFactory::FindObjectByArchetype(name);
        // An object that is missing counts as inactive.
        set += object && object->IsActive() ? "1" : "0";
    }
    return set;
}

void UiTest::SetCamera(glm::vec2 position)
{
    Part<TransformComponent>(camera, "TransformComponent")->SetTranslation(position);
}

// The game's own world step: the factory's walk, the fade last, and the paused pass over the
// pause pages and the cursor.
void UiTest::WorldUpdate(float dt)
{
    // One world step, built at the first call, serves all tests. The leading colons are needed
    // because this method hides the class of the same name.
    static ::WorldUpdate* world = new ::WorldUpdate();
    world->Update(dt);
}
