// Frame cost of the renderer in a real window (run under Xvfb): N sprites with and without the
// blur passes, against an empty clear-and-swap loop measured in the same run.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_Sprites
//
// fps is wall-clock frames per second; CPU is the whole process's (Mesa renders on worker
// threads); x_empty is the frame's wall time over the empty loop's.
#include "BenchWindow.h"
#include "RatioReporter.h"
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>
#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <unistd.h>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "app/Registration.h"
#include "core/TransformComponent.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/MainThread.h"
#include "graphics/SpriteComponent.h"

namespace
{
// The window and the renderer are made by the first benchmark that needs them and then shared for
// the rest of the process.
GLFWwindow* Window = nullptr;
GraphicsEngine* Renderer = nullptr;

// Opens the window on the first call and returns at once on later ones. After a failure Window is
// still null, so the next benchmark tries again and skips itself with an error if that fails too.
bool OpenWindow()
{
    if (Window)
        return true;
    Window = OpenGameWindow();
    if (!Window)
        return false;
    GraphicsEngine::ResetProjection();
    Renderer = new GraphicsEngine();
    return true;
}

// Makes an object with a transform only. It is in no list, so the caller owns it and must delete
// it.
GameObject* NewObject(const char* name)
{
    auto* object = new GameObject(name, "", false);
    object->AddComponent(new TransformComponent(object));
    return object;
}

void EmptyLoop(benchmark::State& state)
{
    if (!OpenWindow())
    {
        state.SkipWithError("no OpenGL 4.4 window (run under xvfb-run)");
        return;
    }
    for (auto _ : state)
    {
        // Binds the window's own framebuffer, so the clear reaches what is swapped, whatever was
        // bound before.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(Window);
        glfwPollEvents();
    }
    // kIsRate divides the count by the elapsed time, which UseRealTime makes wall time: 300 frames
    // in 2 s read as 150.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void SpriteFrames(benchmark::State& state)
{
    if (!OpenWindow())
    {
        state.SkipWithError("no OpenGL 4.4 window (run under xvfb-run)");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    // BlurPasses is shared by the whole renderer, so the end of this function sets it back to 20.
    GraphicsEngine::BlurPasses = state.range(1) ? 20 : 0;

    GameObject* camera = NewObject("CameraMain");
    // Only the camera joins the world list. The sprites stay in the local vector, and the timed
    // loop updates them by hand.
    GameObjectFactory::AddObject(camera);
    Camera view;
    view.Update();
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        GameObject* object = NewObject("Sprite");
        auto* sprite = new SpriteComponent(object);
        object->AddComponent(sprite);
        sprite->SetSpritePath("ArtAssets/UI_LevelEditor/UI_noTexture.png");
        auto* transform = object->Get<TransformComponent>();
        // Scatters the sprites the same way in every run, x from -900 to 899 and y from -500 to
        // 499. Sprite 50 gets 1850 % 1800 - 900 = -850 and 2650 % 1000 - 500 = 150. The pattern
        // repeats only after 9,000 sprites, so 5,000 have distinct places.
        transform->SetTranslation(glm::vec2(static_cast<float>(i * 37 % 1800 - 900), static_cast<float>(i * 53 % 1000 - 500)));
        transform->SetScale(glm::vec2(0.5f, 0.5f));
        object->BuildUpdateList();
        object->InitComponents();
        objects.push_back(object);
    }
    for (auto _ : state)
    {
        for (GameObject* object : objects)
            object->Update(1.0f / 144.0f);
        Renderer->Update(1.0f / 144.0f);
        glfwSwapBuffers(Window);
        glfwPollEvents();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    for (GameObject* object : objects)
        delete object;
    // Leaves the world list before it is deleted, so the list keeps no dangling pointer for the
    // next run.
    GameObjectFactory::RemoveObject(camera);
    delete camera;
    GraphicsEngine::BlurPasses = 20;
}

}

// Registered first, and so run first: the reporter needs this time before it can give the sprite
// runs a ratio.
BENCHMARK(EmptyLoop)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Three sprite counts, each with blur off and on, make six runs.
BENCHMARK(SpriteFrames)
    ->ArgNames({"sprites", "blur"})
    ->ArgsProduct({{100, 1000, 5000}, {0, 1}})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The name must match the benchmark function exactly, or no baseline is found and the column
    // stays away. A filter that leaves EmptyLoop out has the same effect.
    RatioReporter reporter("EmptyLoop", "x_empty");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
