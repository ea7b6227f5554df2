// CPU cost per frame of the light upload (64 lights) and of the animation steps (2,000 sprites
// with an atlas animation each), in a real GL context (run under Xvfb):
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_LightsAndAnimation
#include "BenchWindow.h"
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <unistd.h>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "app/Registration.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/MainThread.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"

namespace
{
// Turns true only when every step in Open has succeeded, so later benchmarks reuse the same window
// and folder.
bool Ready = false;
std::string Folder;

// Runs at process exit and takes no arguments, which is why the path sits in a global. An empty
// path means there is nothing to remove.
void RemoveFolder()
{
    if (!Folder.empty() && std::system(("rm -rf '" + Folder + "'").c_str()) != 0)
        Folder.clear();
}

// Does the shared setup once per process; a false return makes the calling benchmark skip itself.
// The working directory changes for the whole process, and this must come before the symlink,
// whose name "Source" is relative.
bool Open()
{
    if (Ready)
        return true;
    // A scratch working folder with the game's shaders and an atlas of 8 regions.
    char folder[] = "/tmp/vorine-bench-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so the name has to be a writable array and
    // not a pointer to a literal.
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return false;
    Folder = folder;
    // Registered as soon as the folder exists, so it is also removed when a later step fails.
    std::atexit(RemoveFolder);
    if (symlink(VORINE_DATA_DIR "/Source", "Source") != 0)
        return false;
    WriteRunAtlas();
    if (!OpenBenchWindow(1920, 1080, false))
        return false;
    ScreenWidth = 1920.0f;
    ScreenHeight = 1080.0f;
    RegisterAllTypes();
    Ready = true;
    return true;
}

// The caller adds its other components, then calls BuildUpdateList and InitComponents, and deletes
// the object in the end.
GameObject* NewObject(const char* name, float x, float y)
{
    auto* object = new GameObject(name, "", false);
    auto* transform = new TransformComponent(object);
    object->AddComponent(transform);
    transform->SetTranslation(glm::vec2(x, y));
    return object;
}

// One iteration is one frame: every lamp updates, then the manager once. Creating the lamps stays
// outside the timed loop.
void LightUpload(benchmark::State& state)
{
    if (!Open())
    {
        state.SkipWithError("no OpenGL 4.4 context (run under xvfb-run)");
        return;
    }
    LightManager manager;
    std::vector<GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i)
    {
        // Spreads the lamps without random numbers, so each run gets the same layout: x stays in
        // -900..899 and y in -500..499. Lamp 1 lands at (-871, -483); lamp 63 wraps round to
        // (-873, -429).
        GameObject* object = NewObject("Lamp", static_cast<float>(i * 29 % 1800 - 900), static_cast<float>(i * 17 % 1000 - 500));
        auto* light = new LightSourceComponent(object);
        object->AddComponent(light);
        light->radius = 200.0f;
        light->luminosity = 1.0f;
        light->color = glm::vec4(1.0f, 0.5f, 0.2f, 1.0f);
        object->BuildUpdateList();
        object->InitComponents();
        objects.push_back(object);
    }
    for (auto _ : state)
    {
        for (GameObject* object : objects)
            object->Update(1.0f / 144.0f);
        manager.Update(1.0f / 144.0f);
    }
    // Waits for the GL commands still pending. It stands after the loop, so this wait is not part
    // of the measured time.
    glFinish();
    for (GameObject* object : objects)
        delete object;
}

void AtlasAnimationSteps(benchmark::State& state)
{
    if (!Open())
    {
        state.SkipWithError("no OpenGL 4.4 context (run under xvfb-run)");
        return;
    }
    std::vector<GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i)
    {
        GameObject* object = NewObject("Runner", 0.0f, 0.0f);
        auto* sprite = new SpriteComponent(object);
        object->AddComponent(sprite);
        sprite->SetSpritePath("Sheet.png");
        auto* manager = new AnimationManagerComponent(object);
        object->AddComponent(manager);
        auto* animation = new AnimationComponent(object);
        object->AddComponent(animation);
        animation->SetName("Run");
        animation->sheetPath = "Sheet.png";
        // The rate matches the 1/144 s step used below, so each update advances the clock by one
        // animation frame's duration.
        animation->SetFramesPerSecond(144.0f);
        object->BuildUpdateList();
        object->InitComponents();
        // Selects the animation by the name set above, so the two strings must agree.
        manager->SetAnimation("Run", false);
        objects.push_back(object);
    }
    for (auto _ : state)
    {
        for (GameObject* object : objects)
            object->Update(1.0f / 144.0f);
    }
    for (GameObject* object : objects)
        delete object;
}

// Counterpart of AtlasAnimationSteps without an animation manager: the frames come from a regular
// grid over the same sheet.
void GridAnimationSteps(benchmark::State& state)
{
    if (!Open())
    {
        state.SkipWithError("no OpenGL 4.4 context (run under xvfb-run)");
        return;
    }
    std::vector<GameObject*> objects;
    for (int i = 0; i < state.range(0); ++i)
    {
        GameObject* object = NewObject("Spark", 0.0f, 0.0f);
        auto* sprite = new SpriteComponent(object);
        object->AddComponent(sprite);
        sprite->SetSpritePath("Sheet.png");
        auto* grid = new SimpleAnimationComponent(object);
        object->AddComponent(grid);
        grid->SetRows(1);
        grid->SetColumns(8);
        grid->SetFrameCount(8);
        // Eight frames at 144 per second last about 56 ms, or eight updates, while the timed loop
        // may run far longer; hence the looping.
        grid->SetLooping(true);
        grid->SetFramesPerSecond(144.0f);
        object->BuildUpdateList();
        object->InitComponents();
        objects.push_back(object);
    }
    for (auto _ : state)
    {
        for (GameObject* object : objects)
            object->Update(1.0f / 144.0f);
    }
    for (GameObject* object : objects)
        delete object;
}
}

// Arg becomes state.range(0), the number of objects to create.
BENCHMARK(LightUpload)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(AtlasAnimationSteps)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridAnimationSteps)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
