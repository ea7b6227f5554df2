// The game's frame against the cheapest frame a full-screen game can have, in one run on the
// same machine: the floor draws one full-screen textured quad with blending and presents it.
// The renderer then draws three scenes at 1920 x 1080:
//   Fixture: the small scene of the end-to-end render check (four squares, one glowing) with the
//            game's fade sprite and cursor;
//   Room:    a tile floor of 15 x 9 tiles, a heads-up display of 12 sprites, 100 objects of which
//            20 glow, fade and cursor;
//   Crowd:   5,000 sprites of which 200 glow.
// Then the game's own rooms, read from data/Levels as the game reads them and played with the
// game's world update, fade (faded in) and cursor: OrganicZone_A1, RuinZone_G2, AncientZone_J3
// and MainMenu.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_Frame
//
// x_floor is the frame's wall time over the floor's; fps is wall-clock frames per second;
// with --benchmark_repetitions=N the fastest repetition of each is listed at the end against
// the fastest floor (the machine may be shared: the fastest run is the one least disturbed);
// blur_area the share of the screen the blur ran over; drawn the sprites drawn, calls their draw
// calls, opaque those drawn without blending, unlit those drawn with an unlit program (no light
// reaches them), exact those shown texel for pixel (their images sampled unfiltered); direct
// whether the frame went straight onto the window (in a real room the share of its frames that
// did), cleared whether the window was cleared (no opaque sprite covered it). Each scene runs twice: plain:0 as the game draws it, plain:1 without the
// renderer's savings (every sprite, every light, every blur pass over the whole screen: the same
// picture).
#include "BenchWindow.h"
#include "RatioReporter.h"
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <unistd.h>

#include "app/Registration.h"
#include "app/WorldUpdate.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
#include "graphics/Texture.h"
#include "levels/LevelManager.h"

namespace
{
GLFWwindow* Window = nullptr;
GraphicsEngine* Renderer = nullptr;
LightManager* Lights = nullptr;

bool OpenWindow()
{
    if (Window)
        return true;
    Window = OpenGameWindow();
    if (!Window)
        return false;
    Lights = new LightManager();
    Renderer = new GraphicsEngine();
    GraphicsEngine::ResetProjection();
    return true;
}

unsigned Compile(GLenum kind, const char* source)
{
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One full-screen textured quad with blending into the window, presented.
void Floor(benchmark::State& state)
{
    if (!OpenWindow())
    {
        state.SkipWithError("no OpenGL 4.4 window (run under xvfb-run)");
        return;
    }
    const char* vertex = "#version 440 core\n"
                         "layout (location = 0) in vec2 aPos;\n"
                         "out vec2 uv;\n"
                         "void main() { uv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
    const char* fragment = "#version 440 core\n"
                           "in vec2 uv;\n"
                           "out vec4 color;\n"
                           "uniform sampler2D image;\n"
                           "void main() { color = vec4(texture(image, uv).rgb, 0.9); }\n";
    unsigned program = glCreateProgram();
    unsigned vs = Compile(GL_VERTEX_SHADER, vertex);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    unsigned vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glEnableVertexAttribArray(0);
    Texture image("ArtAssets/EV_TileSets/EV_tileSet_01.png", true);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, image.GetId());
    for (auto _ : state)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glfwSwapBuffers(Window);
        glfwPollEvents();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glBindVertexArray(0);
}

// The objects of one scene; deleted with it.
class Scene
{
public:
    ~Scene()
    {
        for (GameObject* object : objects)
        {
            GameObjectFactory::RemoveObject(object);
            delete object;
        }
    }

    GameObject* Add(const char* name, const std::string& image, glm::vec2 at, glm::vec2 scale, int z,
                    glm::vec4 tint = glm::vec4(1.0f), bool glows = false)
    {
        auto* object = new GameObject(name, "", false);
        auto* transform = new TransformComponent(object);
        object->AddComponent(transform);
        transform->SetTranslation(at);
        transform->SetScale(scale);
        transform->SetZ(z);
        if (!image.empty())
        {
            auto* sprite = new SpriteComponent(object);
            object->AddComponent(sprite);
            sprite->SetSpritePath(image);
            sprite->SetTint(tint);
        }
        if (glows)
        {
            auto* light = new LightSourceComponent(object);
            object->AddComponent(light);
            light->radius = 120.0f;
            light->luminosity = 0.4f;
            light->color = glm::vec4(1.0f, 0.6f, 0.2f, 1.0f);
        }
        object->BuildUpdateList();
        object->InitComponents();
        GameObjectFactory::AddObject(object);
        objects.push_back(object);
        return object;
    }

    // The camera, the game's fade (full screen, transparent once faded in) and its cursor.
    void AddFrameObjects(glm::vec2 camera)
    {
        Add("CameraMain", "", camera, glm::vec2(1.0f), 0);
        Add("Fade", "ArtAssets/UI_LevelEditor/UI_noTexture.png", camera, glm::vec2(18.0f, 10.125f), -100000,
            glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
        Add("Cursor", "ArtAssets/UI_MenusFonts/UI_reticle_01.png", camera + glm::vec2(120.0f, -80.0f),
            glm::vec2(0.4f), -99999);
    }

    void Frame(float dt)
    {
        for (GameObject* object : objects)
            object->Update(dt);
        view.Update();
        Lights->Update(dt);
        Renderer->Update(dt);
        glfwSwapBuffers(Window);
        glfwPollEvents();
    }

    Camera view;
    std::vector<GameObject*> objects;
};

const char* const Props[] = {
    "ArtAssets/EV_Props/PR_pot.png",     "ArtAssets/EV_Props/PR_rock.png",      "ArtAssets/EV_Props/PR_key.png",
    "ArtAssets/EV_Props/PR_healthPack.png", "ArtAssets/EV_Props/PR_energyOrb.png", "ArtAssets/EV_Props/PR_door_up.png",
};
const char* const Glowing = "ArtAssets/EV_Props/PR_brazier.png";

void BuildFixture(Scene& scene)
{
    const glm::vec2 camera(200.0f, 100.0f);
    scene.AddFrameObjects(camera);
    scene.Add("Front", "ArtAssets/EV_Props/PR_pot.png", glm::vec2(300.0f, 100.0f), glm::vec2(1.0f), 1,
              glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    scene.Add("Back", "ArtAssets/EV_Props/PR_rock.png", camera, glm::vec2(2.0f), 5);
    scene.Add("Glowing", Glowing, glm::vec2(-200.0f, 100.0f), glm::vec2(1.0f), 3, glm::vec4(1.0f), true);
    scene.Add("Flat", "ArtAssets/EV_Props/PR_key.png", glm::vec2(-200.0f, -150.0f), glm::vec2(1.0f), 3);
}

void BuildRoom(Scene& scene)
{
    scene.AddFrameObjects(glm::vec2(0.0f));
    // The floor: 15 x 9 tiles of 128 pixels, each a cell of the tileset.
    for (int row = 0; row < 9; ++row)
    {
        for (int column = 0; column < 15; ++column)
        {
            GameObject* tile = scene.Add("Tile", "ArtAssets/EV_TileSets/EV_tileSet_01.png",
                                         glm::vec2(-896.0f + 128.0f * column, -512.0f + 128.0f * row),
                                         glm::vec2(128.0f / 107.0f), 10000);
            auto* sprite = tile->Get<SpriteComponent>("SpriteComponent");
            const float u = static_cast<float>((row * 15 + column) % 4) * 0.25f;
            sprite->SetUV(glm::vec2(u, 0.0f), glm::vec2(u + 0.25f, 0.25f));
        }
    }
    // Heads-up display: hearts, bars, gem and weapon icons along the top.
    for (int i = 0; i < 12; ++i)
        scene.Add("HUD", Props[i % 6], glm::vec2(-880.0f + 70.0f * i, 480.0f), glm::vec2(0.5f), -1000 - i);
    // 100 objects over the room, every fifth one glowing.
    for (int i = 0; i < 100; ++i)
    {
        const glm::vec2 at(static_cast<float>(i * 173 % 1700 - 850), static_cast<float>(i * 97 % 850 - 425));
        const bool glows = i % 5 == 0;
        scene.Add(glows ? "Brazier" : "Prop", glows ? Glowing : Props[i % 6], at, glm::vec2(0.7f), 100 - i,
                  glm::vec4(1.0f), glows);
    }
}

void BuildCrowd(Scene& scene)
{
    scene.AddFrameObjects(glm::vec2(0.0f));
    for (int i = 0; i < 5000; ++i)
    {
        const glm::vec2 at(static_cast<float>(i * 37 % 1800 - 900), static_cast<float>(i * 53 % 1000 - 500));
        const bool glows = i % 25 == 0;
        scene.Add(glows ? "Brazier" : "Prop", glows ? Glowing : Props[i % 6], at, glm::vec2(0.4f), i % 50,
                  glm::vec4(1.0f), glows);
    }
}

void RunScene(benchmark::State& state, void (*build)(Scene&))
{
    if (!OpenWindow())
    {
        state.SkipWithError("no OpenGL 4.4 window (run under xvfb-run)");
        return;
    }
    // plain:1 draws the frame without the renderer's savings (the same picture).
    GraphicsEngine::PlainFrame = state.range(0) != 0;
    Scene scene;
    build(scene);
    scene.Frame(1.0f / 144.0f); // textures uploaded, layers settled
    for (auto _ : state)
        scene.Frame(1.0f / 144.0f);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // How much of the screen the blur ran over.
    long long area = 0;
    for (const GlowRegions::Rect& r : GraphicsEngine::LastFrame.blurRegions)
        area += r.Area();
    state.counters["blur_area"] = static_cast<double>(area) / (1920.0 * 1080.0);
    state.counters["drawn"] = GraphicsEngine::LastFrame.spritesDrawn;
    state.counters["calls"] = GraphicsEngine::LastFrame.spriteDrawCalls;
    state.counters["opaque"] = GraphicsEngine::LastFrame.opaqueDrawn;
    state.counters["unlit"] = GraphicsEngine::LastFrame.unlitDrawn;
    state.counters["exact"] = GraphicsEngine::LastFrame.texelExactDrawn;
    state.counters["direct"] = GraphicsEngine::LastFrame.direct ? 1 : 0;
    GraphicsEngine::PlainFrame = false;
}

// The renderer's fixed cost: only the camera, the fade and the cursor.
void Empty(benchmark::State& state)
{
    RunScene(state, [](Scene& scene) { scene.AddFrameObjects(glm::vec2(0.0f)); });
}
void Fixture(benchmark::State& state) { RunScene(state, BuildFixture); }
void Room(benchmark::State& state) { RunScene(state, BuildRoom); }
void Crowd(benchmark::State& state) { RunScene(state, BuildCrowd); }

// One of the game's rooms: read from its file and made current as a level switch does, the
// game's fade (faded in) and cursor over it, then frames as the game runs them (the world
// update, the deferred sprites, the camera, the lights, the drawing). The room stays loaded for
// the later repetitions.
void RealRoom(benchmark::State& state, const char* name)
{
    if (!OpenWindow())
    {
        state.SkipWithError("no OpenGL 4.4 window (run under xvfb-run)");
        return;
    }
    static WorldUpdate* world = nullptr;
    if (!world)
    {
        world = new WorldUpdate();
        GameObjectFactory::CreateObject("Fade");
        GameObjectFactory::CreateObject("Cursor");
    }
    if (GetCurrentLevelName() != name)
    {
        if (Level* previous = GetCurrentLevel())
            ReleaseLevel(previous);
        GameObjectFactory::DestroyMarkedObjects();
        GameObjectFactory::FlushDeferredDeletes();
        InputUpdate();
        try
        {
            LoadLevelNow(name);
        }
        catch (const std::exception& error)
        {
            state.SkipWithError(error.what());
            return;
        }
        AddSpawnedObjectsToCurrentLevel();
    }
    Camera view;
    auto frame = [&] {
        const float dt = 1.0f / 144.0f;
        Lights->Update(dt);
        world->Update(dt);
        GameObjectFactory::ProcessDeferredSprites();
        view.Update();
        Renderer->Update(dt);
        PurgeDestroyedObjects();
        GameObjectFactory::DestroyMarkedObjects();
        // The input frame ends: lookups shared within a frame are made afresh in the next.
        InputUpdate();
        glfwSwapBuffers(Window);
        glfwPollEvents();
    };
    // Textures uploaded, layers settled.
    for (int i = 0; i < 3; ++i)
        frame();
    // The room moves (fire, dust, foes): the share of its frames that went straight onto the
    // window.
    long long directFrames = 0;
    for (auto _ : state)
    {
        frame();
        directFrames += GraphicsEngine::LastFrame.direct ? 1 : 0;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = GraphicsEngine::LastFrame.spritesDrawn;
    state.counters["calls"] = GraphicsEngine::LastFrame.spriteDrawCalls;
    state.counters["unlit"] = GraphicsEngine::LastFrame.unlitDrawn;
    state.counters["exact"] = GraphicsEngine::LastFrame.texelExactDrawn;
    state.counters["direct"] = static_cast<double>(directFrames) / static_cast<double>(std::max<long long>(state.iterations(), 1));
    state.counters["opaque"] = GraphicsEngine::LastFrame.opaqueDrawn;
    state.counters["cleared"] = GraphicsEngine::LastFrame.cleared ? 1 : 0;
}

}

BENCHMARK(Floor)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Empty)->ArgName("plain")->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Fixture)->ArgName("plain")->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Room)->ArgName("plain")->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Crowd)->ArgName("plain")->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(RealRoom, A1, "OrganicZone_A1")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(RealRoom, G2, "RuinZone_G2")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(RealRoom, J3, "AncientZone_J3")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(RealRoom, MainMenu, "MainMenu")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("Floor", "x_floor");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
