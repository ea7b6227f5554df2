/*
 * Gives the level tests a private working folder, a running object factory and helpers to drive
 * and inspect the game. SetUp makes the folder once per process, changes into it and lays out
 * fresh fixture files for each test, so relative paths in the game code resolve there. Frame runs
 * the steps of a game frame in a fixed order, and the waiting helpers poll the loader threads with
 * a time limit. The world, the loaded levels and the switching flags are globals, so TearDown
 * first waits for the loaders and then resets them for the next test.
 */
#include "LevelTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unordered_set>

#include <unistd.h>

#include <glm/glm.hpp>

#include "support/GLTestContext.h"
#include "support/WorldReset.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameState.h"
#include "core/GameStateManager.h"
#include "levels/Level.h"
#include "app/PlayerTravel.h"
#include "levels/LevelManager.h"
#include "levels/LevelServices.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "ui/FadeBehaviorComponent.h"

namespace fs = std::filesystem;

namespace
{
// Until the game's own light component is there, the level tests bring a light of the same
// name and settings, so that level files can adjust lights.
class StandInLight : public Component
{
public:
    explicit StandInLight(GameObject* parent) : Component(parent, "LightSourceComponent") {}
    // Makes a clone from a prototype. The cast relies on the prototype being a StandInLight too. A
    // field added to this class must also be copied here, or clones would start with its default.
    StandInLight(Component* prototype, GameObject* parent) : Component(parent, "LightSourceComponent")
    {
        Component::operator=(*prototype);
        auto* source = static_cast<StandInLight*>(prototype);
        radius = source->radius;
        luminosity = source->luminosity;
        color = source->color;
        flicker = source->flicker;
        on = source->on;
    }
    float radius = 0.0f;
    float luminosity = 0.0f;
    glm::vec4 color{1.0f};
    float flicker = 0.0f;
    bool on = true;
    RTTR_ENABLE(Component)
};

void RegisterStandInLight()
{
    if (rttr::type::get_by_name("LightSourceComponent").is_valid())
        return;
    using namespace rttr;
    // The as_raw_ptr policy makes RTTR hand out plain pointers; its default would wrap a new
    // object in a shared_ptr.
    registration::class_<StandInLight>("LightSourceComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Radius", &StandInLight::radius)
        .property("Luminosity", &StandInLight::luminosity)
        .property("Color", &StandInLight::color)
        .property("Flicker", &StandInLight::flicker)
        .property("On", &StandInLight::on);
}

GameObjectFactory* Factory()
{
    // Made once and never destroyed: its destructor would free the world list at exit.
    static GameObjectFactory* factory = new GameObjectFactory();
    return factory;
}

std::string& Folder()
{
    // Empty until the first SetUp has made the folder; all later tests of the process reuse it.
    static std::string folder;
    return folder;
}

// How far into the error log the tests have read, in bytes. It is kept from test to test.
std::streamoff ErrorsRead = 0;

int ThreadCount()
{
    int n = 0;
    // Linux lists one entry here per thread of the process.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Threads of this process when the test began (the GL driver's, the sound back end's).
int ThreadsAtStart = 0;

void FreeEverything()
{
    FreeLevelsWorldAndPrototypes();
    {
        SpinLockGuard guard(StateStackLock);
        for (GameState* state : StateStack)
            delete state;
        StateStack.clear();
    }
    // A switch left pending here would be carried out in the first frames of the next test.
    PendingLevelName.clear();
    LevelSwitchPending = false;
    PendingEntryDirection = 0;
    AncientZoneH4Preloaded = false;
    PlayerDied = false;
}
}

void LevelTest::SetUp()
{
    ASSERT_NE(GLTestContext::Get(), nullptr) << "the level tests need an OpenGL context (run under xvfb-run)";
    RegisterStandInLight();
    Factory();
    std::string& root = Folder();
    if (root.empty())
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vorine-levels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root + "/TraceLogs");
        ASSERT_EQ(chdir(root.c_str()), 0);
    }
    folder = root;
    // Taken after the OpenGL context exists, so that its driver's threads count as part of the
    // baseline.
    ThreadsAtStart = ThreadCount();
    // Tests overwrite and delete these files, so the folders are wiped and copied anew.
    for (const char* sub : {"Levels", "GameObjectArchetypes", "ArtAssets"})
    {
        fs::remove_all(root + "/" + sub);
        fs::copy(std::string(VORINE_TEST_DIR) + "/levels/fixtures/" + sub, root + "/" + sub,
                 fs::copy_options::recursive);
    }
    NewErrors();
}

void LevelTest::TearDown()
{
    // The wait has to come first: a loader still running could touch the lists while they are
    // being freed.
    EXPECT_TRUE(WaitForPreloads());
    FreeEverything();
}

std::string LevelTest::ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void LevelTest::WriteFile(const std::string& path, const std::string& text)
{
    if (fs::path(path).has_parent_path())
        fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

bool LevelTest::Exists(const std::string& path)
{
    return fs::exists(path);
}

std::string LevelTest::NewErrors()
{
    ErrorTrace.Flush();
    std::ifstream in("TraceLogs/Errors.log", std::ios::binary);
    if (!in)
        return std::string();
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    // A log shorter than the mark was started afresh. With the mark at 500 and an end at 120,
    // reading restarts at 0 and returns 120 bytes.
    if (end < ErrorsRead)
        ErrorsRead = 0;
    in.seekg(ErrorsRead);
    std::string text(static_cast<size_t>(end - ErrorsRead), '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    ErrorsRead = end;
    return text;
}

bool LevelTest::WaitForPreloads()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LiveLoaderThreads() > 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A loader counts itself out just before its thread ends; the leak checker at the exit must
    // not meet a thread half-way through its end, so the threads are given the moment to go.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // This second wait is a courtesy with a limit of two seconds; running out of time here does
    // not change the result.
    while (ThreadCount() > ThreadsAtStart && std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

Level* LevelTest::WaitForLoaded(const std::string& name)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (Level* level = FindLoadedLevel(name))
            return level;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

void LevelTest::Frame(float dt)
{
    Factory()->Update(dt);
    RunLevelSteps(fade, deathFadeStarted, respawnPending);
    GameObjectFactory::ProcessDeferredSprites();
    // Levels must let go of flagged objects before the next step destroys them, or their lists
    // would hold dangling pointers.
    PurgeDestroyedObjects();
    GameObjectFactory::DestroyMarkedObjects();
    DeleteDroppedLevels();
}

int LevelTest::FramesUntil(const std::function<bool()>& done, int limit)
{
    int frames = 0;
    // The condition is tested before a frame is run, so 0 means it already held. A result equal to
    // limit may mean that it never came true.
    while (!done() && frames < limit)
    {
        Frame();
        ++frames;
    }
    return frames;
}

bool LevelTest::InWorld(const GameObject* object)
{
    SpinLockGuard guard(WorldObjectsLock);
    auto& world = GameObjectFactory::WorldObjects;
    return std::find(world.begin(), world.end(), object) != world.end();
}

int LevelTest::WorldCount(const std::string& objName)
{
    SpinLockGuard guard(WorldObjectsLock);
    int n = 0;
    for (GameObject* object : GameObjectFactory::WorldObjects)
        n += object && object->GetName() == objName;
    // Whole names are compared: FloorTile0 does not count as FloorTile. Null entries are passed
    // over.
    return n;
}

void LevelTest::MakeFade()
{
    GameObject* object = GameObjectFactory::CreateObject("Fade", false, false);
    // A failed assertion returns from this helper alone, so the calling test carries on.
    ASSERT_NE(object, nullptr);
    fade = object->Get<FadeBehaviorComponent>();
    ASSERT_NE(fade, nullptr);
}
