/*
 * Moves the process into a temporary folder of links to the game data and the fixtures, so that
 * relative paths resolve there. SetUp skips a test that has no GL context and otherwise creates
 * the one renderer that later tests reuse. The Make functions build initialised objects and record
 * them in made, a camera in inWorld as well, and TearDown empties both lists. A test that deletes
 * such an object itself must therefore also take it out of made, or it is deleted twice.
 */
#include "GraphicsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/SpriteComponent.h"

namespace
{
struct ScratchWorkingFolder
{
    std::string path;
    ScratchWorkingFolder()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/vorine-graphics-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        path = pattern;
        const std::string data = VORINE_DATA_DIR;
        const std::string fixtures = std::string(VORINE_TEST_DIR) + "/graphics/fixtures";
        // The chain stops at the first failure and chdir comes last, so the process enters the
        // folder only once its links and TraceLogs exist.
        bool ok = symlink((data + "/Source").c_str(), (path + "/Source").c_str()) == 0 &&
                  symlink((fixtures + "/ArtAssets").c_str(), (path + "/ArtAssets").c_str()) == 0 &&
                  symlink(fixtures.c_str(), (path + "/Fixtures").c_str()) == 0 &&
                  mkdir((path + "/TraceLogs").c_str(), 0755) == 0 && chdir(path.c_str()) == 0;
        if (!ok)
            std::abort();
    }
    ~ScratchWorkingFolder()
    {
        // rm -rf removes the symbolic links themselves without following them, so the game data
        // and the fixtures stay.
        std::string command = "rm -rf '" + path + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", path.c_str());
    }
};

// Before the trace channels open their files in the working folder.
ScratchWorkingFolder Scratch __attribute__((init_priority(101)));

// Null until the first SetUp that finds a context, then kept for the rest of the process.
GraphicsEngine* Renderer = nullptr;
}

const std::string& ScratchFolder()
{
    return Scratch.path;
}

std::string ReadTraceLog(const std::string& channel)
{
    // Flushed first so that messages still buffered are in the file when it is read; other
    // channels get no such flush.
    ShadersTrace.Flush();
    TexturesDebugTrace.Flush();
    std::ifstream file("TraceLogs/" + channel + ".log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void GraphicsTest::SetUp()
{
    if (!GLTestContext::Get())
        GTEST_SKIP() << "no OpenGL 4.4 context (run under xvfb-run)";
    if (!Renderer)
    {
        GraphicsEngine::ResetProjection();
        Renderer = new GraphicsEngine();
    }
    // Drops the view an earlier test's camera left; under a zero matrix a sprite has no area until
    // a camera is updated.
    ViewMatrix = glm::mat4(0.0f);
}

void GraphicsTest::TearDown()
{
    // Objects leave the world list before they are deleted, so the factory is not left holding
    // dangling pointers.
    for (GameObject* object : inWorld)
        GameObjectFactory::RemoveObject(object);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        delete *it;
    made.clear();
    inWorld.clear();
    GameObjectFactory::FlushDeferredDeletes();
}

GameObject* GraphicsTest::MakeSprite(const std::string& path, glm::vec2 at, glm::vec2 scale, int z, const std::string& name)
{
    auto* object = new GameObject(name, "", false);
    auto* transform = new TransformComponent(object);
    object->AddComponent(transform);
    transform->SetDynamicZ(false);
    transform->SetTranslation(at);
    transform->SetScale(scale);
    transform->SetZ(z);
    auto* sprite = new SpriteComponent(object);
    object->AddComponent(sprite);
    sprite->SetSpritePath(path);
    object->BuildUpdateList();
    object->InitComponents();
    object->Update(0.0f);
    made.push_back(object);
    return object;
}

GameObject* GraphicsTest::MakeCamera(glm::vec2 at)
{
    auto* object = new GameObject("CameraMain", "", false);
    auto* transform = new TransformComponent(object);
    object->AddComponent(transform);
    transform->SetTranslation(at);
    GameObjectFactory::AddObject(object);
    made.push_back(object);
    inWorld.push_back(object);
    // A temporary Camera is enough, because what Update works out outlives it. The object must
    // already be in the world list, where the update looks for it.
    Camera camera;
    camera.Update();
    return object;
}

void GraphicsTest::RenderFrame()
{
    Renderer->Update(0.0f);
}

SpriteComponent* GraphicsTest::SpriteOf(GameObject* object)
{
    return object->Get<SpriteComponent>();
}

TransformComponent* GraphicsTest::TransformOf(GameObject* object)
{
    return object->Get<TransformComponent>();
}

std::array<uint8_t, 4> GraphicsTest::WorldPixel(float x, float y)
{
    // World y grows upward and screen rows downward, from the centre of 1920 x 1080: (100, 50) is
    // read at pixel (1060, 490).
    return GLTestContext::Pixel(static_cast<int>(960.0f + x), static_cast<int>(540.0f - y));
}

testing::AssertionResult ColourNear(const std::array<uint8_t, 4>& actual, int r, int g, int b, int tolerance)
{
    // Alpha is not compared. With the default tolerance of 6, an expected 128 accepts 122 to 134.
    if (std::abs(actual[0] - r) <= tolerance && std::abs(actual[1] - g) <= tolerance &&
        std::abs(actual[2] - b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "colour (" << int(actual[0]) << ", " << int(actual[1]) << ", "
                                       << int(actual[2]) << ") is not (" << r << ", " << g << ", " << b << ")";
}
