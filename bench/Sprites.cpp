// Frame cost of the renderer in a real window (run under Xvfb): N sprites with and without the
// blur passes, against an empty clear-and-swap loop measured in the same run.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_Sprites
//
// fps is wall-clock frames per second; CPU is the whole process's (Mesa renders on worker
// threads); x_empty is the frame's wall time over the empty loop's.
#include "BenchWindow.h"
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
GLFWwindow* Window = nullptr;
GraphicsEngine* Renderer = nullptr;
double EmptyFrameSeconds = 0.0;

bool OpenWindow()
{
    if (Window)
        return true;
    if (chdir(VORINE_DATA_DIR) != 0)
        return false;
    Window = OpenBenchWindow(1920, 1080, true);
    if (!Window)
        return false;
    glfwSwapInterval(0);
    glViewport(0, 0, 1920, 1080);
    ScreenWidth = 1920.0f;
    ScreenHeight = 1080.0f;
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    RegisterAllTypes();
    GraphicsEngine::ResetProjection();
    Renderer = new GraphicsEngine();
    return true;
}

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
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(Window);
        glfwPollEvents();
    }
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
    GraphicsEngine::BlurPasses = state.range(1) ? 20 : 0;

    GameObject* camera = NewObject("CameraMain");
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
        auto* transform = object->Get<TransformComponent>("TransformComponent");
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
    GameObjectFactory::RemoveObject(camera);
    delete camera;
    GraphicsEngine::BlurPasses = 20;
}

// Reports each frame's wall time against the empty loop's (same run, measured first).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> copy = runs;
        for (Run& run : copy)
        {
            const double seconds = run.iterations ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0.0;
            if (run.run_name.function_name == "EmptyLoop")
                EmptyFrameSeconds = seconds;
            else if (EmptyFrameSeconds > 0.0)
                run.counters["x_empty"] = benchmark::Counter(seconds / EmptyFrameSeconds);
        }
        ConsoleReporter::ReportRuns(copy);
    }
};
}

BENCHMARK(EmptyLoop)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
