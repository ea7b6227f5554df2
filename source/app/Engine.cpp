#include "app/Engine.h"

#include <chrono>
#include <memory>
#include <cstdio>
#include <string>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "core/ActionManager.h"
#include "app/EffectPools.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameError.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "app/GSChooseState.h"
#include "app/GSGameplay.h"
#include "core/Input.h"
#include "app/PlayerTravel.h"
#include "app/Registration.h"
#include "levels/LevelManager.h"
#include "app/Pause.h"
#include "app/WorldUpdate.h"
#include "core/TraceLog.h"
#include "core/Utilities.h"
#include "editor/GSCreateLevel.h"
#include "graphics/DebugDraw.h"
#include "graphics/DebugLines.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/MainThread.h"
#include "graphics/SpriteComponent.h"
#include "graphics/Texture.h"
#include "graphics/TextureAtlas.h"
#include "physics/CollisionUpdate.h"
#include "physics/CollisionVectorClear.h"
#include "levels/LevelFile.h"
#include "ui/FadeBehaviorComponent.h"
#include "ui/MenuAction.h"
#include "ui/PauseMenu.h"

namespace
{
// Start-up stops here: the message goes to standard output, as every start-up error does.
[[noreturn]] void StartupFailed(const std::string& message)
{
    PrintLine(message);
    throw GameError(message, GameError::Kind::Startup);
}

GameObject* CreateRequired(const std::string& archetype)
{
    GameObject* object = GameObjectFactory::CreateObject(archetype, true, false);
    if (!object)
        StartupFailed("Error: Missing archetype \"" + archetype + "\"");
    return object;
}

void OnFramebufferSize(GLFWwindow* window, int width, int height)
{
    glViewport(0, 0, width, height);
    ScreenWidth = static_cast<float>(width);
    ScreenHeight = static_cast<float>(height);
    GraphicsEngine::RecreateFramebuffers();
}

void OnWindowSize(GLFWwindow* window, int width, int height)
{
    GraphicsEngine::ResetProjection();
}

// Installed by the main loop every frame. Dear ImGui's back end installed its own focus
// callback at start-up; it is passed on to, so that its focus handling keeps working.
void OnWindowFocus(GLFWwindow* window, int focused)
{
    OnFocusChanged(focused != 0);
    if (ImGui::GetCurrentContext())
        ImGui_ImplGlfw_WindowFocusCallback(window, focused);
}

void OnWindowIconify(GLFWwindow* window, int iconified)
{
    OnIconifyChanged(iconified != 0);
}

const char* const WarmUpTextures[] = {
    "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_nefWeaponIconglow.png",
    "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_neuWeaponIconglow.png",
    "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_nuuWeaponIconglow.png",
    "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_fneWeaponIconglow.png",
    "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_enfWeaponIconglow.png",
    "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_enuWeaponIconglow.png",
    "ArtAssets\\EV_Props\\PR_finalPortal.png",
};
}

Engine::Engine()
{
    // A save cut short by the end of an earlier run leaves its temporary file behind.
    RemoveStaleSaveFiles();
    // The sound layer came up with the soundManager member; the camera and the time stamps
    // start at their defaults.
    OpenWindow();
    StartImGui();
    AddSystems();

    GraphicsEngine::ResetProjection();
    LightDebugLines = new DebugLines();

    GameStateManager::PushState(new GSChooseState());
    CreateStartObjects();

    camera = Camera();
    times.frameEnd = frameClock->Now();

    InputInit();
    SeedRandom();
    StartSoundAndDrawing();

    PreloadLevel("OrganicZone_A1");

    respawnPending = false;
    deathFadeStarted = false;
    SoundSuppressed = false;

    FillEffectPools();

    GameObjectFactory::DestroyMarkedObjects();
}

// A full-screen window of 1920 x 1080 with an OpenGL 4.4 core context, current on this thread.
void Engine::OpenWindow()
{
    if (!glfwInit())
        StartupFailed("Error: Could not start GLFW");

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);

    GLFWwindow* created = glfwCreateWindow(1920, 1080, "Vorine", glfwGetPrimaryMonitor(), nullptr);
    if (!created)
    {
        PrintLine("Error: Failed to create GLFW window");
        glfwTerminate();
        throw GameError("Error: Failed to create GLFW window", GameError::Kind::Startup);
    }
    glfwMakeContextCurrent(created);
    MainThread::MarkCurrent();
    if (!gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)))
    {
        PrintLine("Error: Failed to initialize GLAD");
        glfwDestroyWindow(created);
        glfwTerminate();
        throw GameError("Error: Failed to initialize GLAD", GameError::Kind::Startup);
    }
    glViewport(0, 0, 1920, 1080);
    ScreenWidth = 1920.0f;
    ScreenHeight = 1080.0f;
    glfwSetFramebufferSizeCallback(created, OnFramebufferSize);

    window = created;
    glfwMaximizeWindow(window);
}

void Engine::StartImGui()
{
    // Dear ImGui. Its GLFW back end installs its input callbacks and passes every event on to
    // whatever was installed before it. The game draws its own cursor, so the back end must
    // not set the system cursor back every frame.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.MouseDrawCursor = false;
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init(nullptr);
    ImGui::StyleColorsDark();
}

void Engine::AddSystems()
{
    // The systems, in their update order for the whole run.
    systems.items.push_back(std::make_unique<DebugDraw>());
    systems.items.push_back(std::make_unique<LightManager>());
    systems.items.push_back(std::make_unique<ActionManager>());
    systems.items.push_back(std::make_unique<GameStateManager>());
    systems.items.push_back(std::make_unique<CollisionVectorClear>());
    systems.items.push_back(std::make_unique<CollisionUpdate>());
    systems.items.push_back(std::make_unique<WorldUpdate>());
    systems.items.push_back(std::make_unique<GraphicsEngine>());
}

// The objects that live for the whole run and the gameplay state; start-up fails without them.
void Engine::CreateStartObjects()
{
    // Warm-up objects: "Fade" and "Cursor" live for the whole run; "Well" and "Player" are made
    // only so that their prototypes are cached, and go at the end of start-up.
    GameObject* fadeObject = CreateRequired("Fade");
    fade = fadeObject->Get<FadeBehaviorComponent>();
    if (!fade)
        StartupFailed("Error: The archetype \"Fade\" has no FadeBehaviorComponent");
    CreateRequired("Cursor");
    for (const char* name : {"Well", "Player"})
    {
        if (GameObject* warm = GameObjectFactory::CreateObject(name, true, false))
            warm->MarkForDestroy();
    }

    GameStateManager::PushState(new GSGameplay());

    PauseMenu pauseMenu;
    pauseMenu.SpawnObjects();
    for (const std::string& name : pauseMenu.GetNames())
    {
        if (!GameObjectFactory::FindObjectByArchetype(name))
            StartupFailed("Error: Missing archetype \"" + name + "\"");
    }
}

void Engine::StartSoundAndDrawing()
{
    for (const char* path : WarmUpTextures)
        Texture(path, true);

    soundManager.PlayMusicLoop("Audio\\ST_Background\\ST_beatFire.wav", "Music", 16, 173);
    soundManager.SetVolume(0.1f, "Music");

    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The game draws its own cursor.
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    glfwSetWindowSizeCallback(window, OnWindowSize);
}

Engine::~Engine()
{
    // Level preloaders may still be building objects (and loading their sounds): they stop
    // first. Then, while the GL context is still current and the sound layer still up: the
    // levels with everything they own, the systems (the world objects and the game states with
    // them), the light debug lines, and the texture and atlas caches the objects drew from.
    // The camera and the sound layer go with their members.
    if (WaitForLoaderThreads(std::chrono::milliseconds(5000)))
    {
        ReleaseAllLevels();
        GameObjectFactory::FlushDeferredDeletes();
    }
    systems.Free();
    if (LiveLoaderThreads() == 0)
    {
        // The prototypes of every archetype read, and what the world left behind.
        GameObjectFactory::ReleaseAll();
        delete LightDebugLines;
        LightDebugLines = nullptr;
    }
    ReleaseAtlasCache();
    ReleaseTextureCache();
}

Engine::ServiceRegistry::ServiceRegistry() : registry(std::make_unique<Services>())
{
    InstallServices(*registry);
    Services::SetCurrent(registry.get());
}

Engine::ServiceRegistry::~ServiceRegistry()
{
    Services::SetCurrent(nullptr);
    if (LiveLoaderThreads() > 0)
        static_cast<void>(registry.release());
}

void Engine::SystemList::Free()
{
    // A preloader still running builds objects through the factory: nothing may go under it.
    if (LiveLoaderThreads() > 0)
    {
        for (std::unique_ptr<System>& system : items)
            static_cast<void>(system.release());
        items.clear();
        return;
    }
    while (!items.empty())
        items.pop_back();
    // What the systems' objects handed to the factory for deletion at the end of a frame.
    GameObjectFactory::FlushDeferredDeletes();
}

void Engine::SetFrameClock(FrameClock* clock)
{
    frameClock = clock ? clock : &steadyClock;
    times.frameEnd = frameClock->Now();
}

void Engine::Run()
{
    while (!glfwWindowShouldClose(window))
        Frame();
}

void Engine::HandleEngineKeys(double frameNanoseconds)
{
    if (IsKeyTriggered(GLFW_KEY_GRAVE_ACCENT))
        showFpsWindow = !showFpsWindow;
    if (showFpsWindow)
    {
        ImGui::Begin("FPS");
        ImGui::Text("%f", FramesPerSecond);
        ImGui::End();
    }

    if (IsKeyDown(GLFW_KEY_F))
        PrintLine("FPS: " + std::to_string(1000000000.0 / frameNanoseconds)); // the "%f" form

    if (IsKeyTriggered(GLFW_KEY_F11))
    {
        int width = static_cast<int>(ScreenWidth);
        int height = static_cast<int>(ScreenHeight);
        if (FullscreenActive)
        {
            glfwSetWindowMonitor(window, nullptr, 0, 0, width, height, GLFW_DONT_CARE);
            glfwMaximizeWindow(window);
            FullscreenActive = false;
        }
        else
        {
            glfwSetWindowMonitor(window, glfwGetPrimaryMonitor(), 0, 0, width, height, GLFW_DONT_CARE);
            FullscreenActive = true;
        }
    }
}

void Engine::Frame()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    double frameNanoseconds = RunFrameCap(times, *frameClock);
    float dt = FrameSeconds(frameNanoseconds);

    UpdateFramesPerSecond(frameNanoseconds);
    HandleEngineKeys(frameNanoseconds);

    if (StateChanged)
    {
        StateChanged = false;
        if (GameState* top = GameStateManager::GetCurrentState())
            top->Enter();
    }

    HandleEscape();

    glfwSetWindowFocusCallback(window, OnWindowFocus);
    glfwSetWindowIconifyCallback(window, OnWindowIconify);

    for (const std::unique_ptr<System>& system : systems.items)
        system->Update(dt);

    // A second editor on top of the first would drop the level being edited unsaved.
    if (IsEditorKeyTriggered() && !GameStateManager::InEditor())
        GameStateManager::PushState(new GSCreateLevel());

    RunLevelStepsOfFrame();

    GameObjectFactory::ProcessDeferredSprites();
    camera.Update();
    // Objects flagged for destruction leave the current level's list before they are deleted,
    // also while a switch is pending: the level must never list a deleted object.
    PurgeDestroyedObjects();
    GameObjectFactory::DestroyMarkedObjects();
    DeleteDroppedLevels();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    InputUpdate();
    soundManager.Update();

    glfwSwapBuffers(window);
    glfwPollEvents();
}

// Escape pauses and resumes; in the level editor it belongs to the editor (it leaves the
// single-object preview).
void Engine::HandleEscape()
{
    if (!IsKeyTriggered(GLFW_KEY_ESCAPE) || GameStateManager::InEditor())
        return;
    std::string level = GetCurrentLevelName();
    TogglePause();
    if (GamePaused && level == "MainMenu")
    {
        PauseMenu menu;
        menu.SetAllActive(false);
    }
}

// The level switch, the death fade and the respawn.
void Engine::RunLevelStepsOfFrame()
{
    std::string failedLevel, problem;
    if (RunLevelSteps(fade, deathFadeStarted, respawnPending, &failedLevel, &problem))
        levelShown = true;
    else if (!failedLevel.empty() && !levelShown && !GetCurrentLevel())
        // Without a first level the window would stay black until it is closed.
        StartupFailed("Error: The first level \"" + failedLevel + "\" cannot be read: " + problem);
}
