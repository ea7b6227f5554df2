/*
 * Gives the particle tests a private folder under /tmp as working directory, and a fixture that
 * builds objects and reads traces there. The folder is created during static initialisation, ahead
 * of ordinary globals, because the tests and the engine open their files by relative path. SetUp
 * then brings up the renderer once and marks the error log as read, and TearDown empties the world
 * after each test. The folder, the renderer and the position in the error log are shared by all
 * tests of the process.
 */
#include "ParticleTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "graphics/GraphicsEngine.h"
#include "particles/EmitterComponent.h"
#include "particles/ObjectEmitterComponent.h"
#include "support/GLTestContext.h"
#include "support/WorldReset.h"

namespace fs = std::filesystem;

namespace
{
// Any failure while building the folder aborts the process, since the tests would otherwise write
// their archetypes into whatever directory they were started from.
struct ScratchWorkingFolder
{
    std::string path;
    ScratchWorkingFolder()
    {
        // mkdtemp writes the generated name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vorine-particles-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        path = pattern;
        const std::string data = VORINE_DATA_DIR;
        std::error_code error;
        // Shaders and art are only linked, but the archetypes below are copied: tests write and
        // delete files there, and through a link that would change the game's own data.
        fs::create_directory_symlink(data + "/Source", path + "/Source", error);
        if (!error)
            fs::create_directory_symlink(data + "/ArtAssets", path + "/ArtAssets", error);
        if (!error)
            fs::copy(data + "/GameObjectArchetypes", path + "/GameObjectArchetypes", fs::copy_options::recursive, error);
        if (!error)
            fs::create_directories(path + "/TraceLogs", error);
        if (error || chdir(path.c_str()) != 0)
            std::abort();
    }
    ~ScratchWorkingFolder()
    {
        std::error_code error;
        // remove_all deletes the links themselves and doesn't follow them, so the linked data
        // stays. The overload with an error code keeps the destructor from throwing.
        fs::remove_all(path, error);
    }
};

// Before the trace channels open their files in the working folder.
ScratchWorkingFolder Scratch __attribute__((init_priority(101)));

GraphicsEngine* Renderer = nullptr;
// How much of the error log NewErrors has already handed out, in bytes.
std::streamoff ErrorsRead = 0;
}

const std::string& ParticlesTest::Folder()
{
    return Scratch.path;
}

void ParticlesTest::SetUp()
{
    // The skip leaves only this function. A derived SetUp has to test IsSkipped before it goes on,
    // and TearDown still runs.
    if (!GLTestContext::Get())
        GTEST_SKIP() << "no OpenGL 4.4 context (run under xvfb-run)";
    if (!Renderer)
    {
        GraphicsEngine::ResetProjection();
        Renderer = new GraphicsEngine();
    }
    GameObjectFactory::SingleObjectMode = false;
    // The result is dropped on purpose: the call moves the read position past the errors of
    // earlier tests.
    NewErrors();
}

void ParticlesTest::TearDown()
{
    FreeLevelsWorldAndPrototypes();
    GameObjectFactory::SingleObjectMode = false;
}

void ParticlesTest::WriteArchetype(const std::string& name, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anyone loads it.
    std::ofstream("GameObjectArchetypes/" + name + ".json", std::ios::binary) << text;
}

void ParticlesTest::WriteEmitterArchetype(const std::string& name, int type, const std::string& particle,
                                          float lifetime, int maxParticles, float rate, const std::string& effects)
{
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "\"Max Particle Lifetime\": %.6f, \"Max Particles\": %d, \"Emit Rate\": %.6f",
                  lifetime, maxParticles, rate);
    WriteArchetype(name, "{\"name\": \"" + name + "\", \"Components\": [{\"componentName\": \"TransformComponent\"},"
                         "{\"componentName\": \"EmitterComponent\", \"Emitter Type\": " + std::to_string(type) +
                         ", \"Particle Object\": \"" + particle + "\", " + numbers +
                         ", \"On Emit Effects\": " + effects + "}]}");
}

GameObject* ParticlesTest::Create(const std::string& archetype)
{
    GameObject* object = GameObjectFactory::CreateObject(archetype);
    EXPECT_NE(object, nullptr) << archetype;
    return object;
}

EmitterComponent* ParticlesTest::EmitterOf(GameObject* object)
{
    return object ? object->Get<EmitterComponent>("EmitterComponent") : nullptr;
}

ObjectEmitterComponent* ParticlesTest::ObjectEmitterOf(GameObject* object)
{
    return object ? object->Get<ObjectEmitterComponent>("ObjectEmitterComponent") : nullptr;
}

void ParticlesTest::EndFrame()
{
    GameObjectFactory::DestroyMarkedObjects();
}

bool ParticlesTest::InWorld(const GameObject* object)
{
    // Only addresses are compared, never followed, so a test may ask about an object that has
    // already been freed.
    SpinLockGuard guard(WorldObjectsLock);
    const auto& world = GameObjectFactory::WorldObjects;
    return std::find(world.begin(), world.end(), object) != world.end();
}

std::string ParticlesTest::ReadFile(const std::string& path)
{
    // Lines still buffered in the trace channels must reach the disk first. A file that can't be
    // opened reads as an empty string.
    ParticlesTrace.Flush();
    ErrorTrace.Flush();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ParticlesTest::NewErrors()
{
    const std::string text = ReadFile("TraceLogs/Errors.log");
    // A log shorter than the stored position was started afresh, so reading begins at 0 again;
    // substr would throw for a position past the end. Normally, with 300 bytes read and 420 in the
    // file, the last 120 are returned.
    if (static_cast<std::streamoff>(text.size()) < ErrorsRead)
        ErrorsRead = 0;
    std::string fresh = text.substr(static_cast<size_t>(ErrorsRead));
    ErrorsRead = static_cast<std::streamoff>(text.size());
    return fresh;
}
