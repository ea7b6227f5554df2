#pragma once
#include <stdexcept>
#include <vector>

#include "audio/SoundManager.h"
#include "core/FrameCap.h"
#include "graphics/Camera.h"

struct GLFWwindow;
class FadeBehaviorComponent;
class System;

// The one object that owns the program's run: its constructor brings the sound layer, the
// window with its OpenGL 4.4 core context, Dear ImGui, the eight systems, the game states and
// the start-up objects up in a fixed order; Run is the main loop; the destructor shuts the
// sound layer down.
//
// Start-up errors end the program: when GLFW, the window or the OpenGL loader fails, the
// constructor prints its message and throws StartupError without touching the missing window;
// a missing required archetype ("Fade", "Cursor", a pause-menu object) throws StartupError
// naming it.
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

    std::vector<System*> systems;
    SoundManager soundManager;
    FadeBehaviorComponent* fade = nullptr;
    Camera camera;
    FrameTimes times;
    SteadyFrameClock steadyClock;
    FrameClock* frameClock = &steadyClock;
    GLFWwindow* window = nullptr;
    bool respawnPending = false;
    bool deathFadeStarted = false;
};

// A start-up failure; its text is the message already shown to the user.
class StartupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
