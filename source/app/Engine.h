#pragma once
#include <memory>
#include <stdexcept>
#include <vector>

#include "audio/SoundManager.h"
#include "core/FrameCap.h"
#include "core/System.h"
#include "graphics/Camera.h"

struct GLFWwindow;
class FadeBehaviorComponent;

// The one object that owns the program's run: its constructor brings the sound layer, the
// window with its OpenGL 4.4 core context, Dear ImGui, the eight systems, the game states and
// the start-up objects up in a fixed order; Run is the main loop; the destructor shuts the
// sound layer down. At a normal exit it frees what it made: the levels, the systems (in the
// reverse order of their making; the factory's with every world object, the state manager's with
// the game states, the editor's too), the light debug lines and the texture caches.
//
// Start-up errors end the program: when GLFW, the window or the OpenGL loader fails, the
// constructor prints its message and throws StartupError without touching the missing window;
// a missing required archetype ("Fade", "Cursor", a pause-menu object) throws StartupError
// naming it, and so does a first level that cannot be read (from Run), naming the file and why.
class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void Run();
    // One pass of the main loop: what Run does while the window stays open.
    void Frame();
    // The clock the frame cap reads from now on (null: the steady clock again). A clock driven
    // by hand gives every frame the length the caller chooses: a frame whose work already took
    // the cap's period is neither slept nor spun. Not owned.
    void SetFrameClock(FrameClock* clock);

    GLFWwindow* GetWindow() const { return window; }

private:
    void HandleEngineKeys(double frameNanoseconds);
    // The steps of start-up, in their order.
    void OpenWindow();
    void StartImGui();
    void AddSystems();
    void CreateStartObjects();
    void StartSoundAndDrawing();
    // The steps of a frame.
    void HandleEscape();
    void RunLevelStepsOfFrame();

    SoundManager soundManager;
    // The eight systems, in update order. Owned: freed in the reverse order of their making (the
    // renderer first), also when start-up stops half-way (declared after the sound layer, so
    // that their objects go while it is up); left to the end of the process only while a level
    // preloader still runs, as it builds objects through the factory.
    struct SystemList
    {
        std::vector<std::unique_ptr<System>> items;
        SystemList() = default;
        SystemList(const SystemList&) = delete;
        SystemList& operator=(const SystemList&) = delete;
        ~SystemList() { Free(); }
        void Free();
    };
    SystemList systems;
    FadeBehaviorComponent* fade = nullptr;
    Camera camera;
    FrameTimes times;
    SteadyFrameClock steadyClock;
    FrameClock* frameClock = &steadyClock;
    GLFWwindow* window = nullptr;
    bool respawnPending = false;
    bool deathFadeStarted = false;
    bool levelShown = false; // a level switch has succeeded once
};

// A start-up failure; its text is the message already shown to the user.
class StartupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
