/*
 * Gives each behaviour test a fresh world and moves it forward frame by frame. The working folder
 * is built once per process, and the sound library and key bindings start with it, while SetUp
 * puts the fake input in place and resets the globals an earlier test may have changed. TearDown
 * deletes the current level before the world's objects are freed. In between, a test makes objects
 * and runs frames.
 */
#include "BehaviorTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "audio/SoundManager.h"
#include "core/ActionManager.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "physics/CollisionUpdate.h"
#include "support/GLTestContext.h"
#include "support/WorldReset.h"

namespace fs = std::filesystem;

void ScratchFolder()
{
    static bool made = false;
    if (made)
        return;
    // Set before the steps that can fail, so later tests do not repeat a failed first try.
    made = true;
    char pattern[] = "/tmp/vorine-behaviors-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path data = VORINE_DATA_DIR;
    fs::create_directories(root / "TraceLogs");
    fs::copy(data / "GameObjectArchetypes", root / "GameObjectArchetypes", fs::copy_options::recursive);
    for (const char* shared : {"ArtAssets", "Audio", "Source"})
        fs::create_directory_symlink(data / shared, root / shared);
    // From here on relative paths such as TraceLogs/Errors.log lead into the scratch folder.
    ASSERT_EQ(chdir(root.c_str()), 0);
    SoundManager::Init();
    // The movement key bindings.
    static ActionManager bindings;
}

std::string NewErrors()
{
    static std::streamoff seen = 0;
    ErrorTrace.Flush();
    std::ifstream in("TraceLogs/Errors.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    // A log shorter than the last position was begun again: with 500 seen and 120 present, all 120
    // are new.
    if (static_cast<std::streamoff>(all.size()) < seen)
        seen = 0;
    std::string fresh = all.substr(static_cast<size_t>(seen));
    seen = static_cast<std::streamoff>(all.size());
    return fresh;
}

void FakeInput::PointAt(glm::vec2 screen)
{
    // The centre (0, 0) becomes half the width and half the height; y is flipped because cursor y
    // grows downwards.
    cursor = glm::dvec2(screen.x + ScreenWidth * 0.5f, ScreenHeight * 0.5f - screen.y);
}

void BehaviorTest::SetUp()
{
    ASSERT_NE(GLTestContext::Get(), nullptr) << "the behaviour tests need an OpenGL context (xvfb-run)";
    ScratchFolder();
    SetKeyStateSource(&input);
    InputUpdate();
    CollisionUpdate::SetEnabled(true);
    DodgeRollComponent::ResetSharedTiming();
    PlayerBehaviorComponent::cheatMenuOpen = false;
    PlayerDied = false;
    // The result is dropped on purpose: it moves the read position past errors from before this
    // test.
    NewErrors();
}

void BehaviorTest::TearDown()
{
    if (CurrentLevel)
    {
        // The objects belong to the world list; the level only lists them.
        CurrentLevel->GetObjects().clear();
        delete CurrentLevel;
        CurrentLevel = nullptr;
    }
    FreeLevelsWorldAndPrototypes();
    SetKeyStateSource(nullptr);
    PlayerDied = false;
}

GameObject* BehaviorTest::Make(const std::string& archetype)
{
    GameObject* object = GameObjectFactory::CreateObject(archetype, false, false);
    EXPECT_NE(object, nullptr) << archetype;
    return object;
}

void BehaviorTest::Frame(float dt)
{
    // The list is complete before the first update, so objects made during an update wait for the
    // next frame.
    std::vector<GameObject*> world;
    for (size_t i = 0;; ++i)
    {
        GameObject* object = nullptr;
        if (!GameObjectFactory::WorldObjectAt(i, object))
            break;
        world.push_back(object);
    }
    for (GameObject* object : world)
        object->Update(dt);
    InputUpdate();
}

void BehaviorTest::Frames(int n, float dt)
{
    for (int i = 0; i < n; ++i)
        Frame(dt);
}
