#pragma once
// The OpenGL 4.4 core window the benchmarks draw into (run them under xvfb-run).
#include <fstream>

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <unistd.h>

#include "app/Registration.h"
#include "core/EngineGlobals.h"
#include "graphics/MainThread.h"

// Starts GLFW, opens the window, makes its context current on this thread and loads the GL
// functions; null when any step fails.
inline GLFWwindow* OpenBenchWindow(int width, int height, bool visible)
{
    if (!glfwInit())
        return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "Vorine", nullptr, nullptr);
    if (!window)
        return nullptr;
    glfwMakeContextCurrent(window);
    if (!gladLoadGL(glfwGetProcAddress))
        return nullptr;
    MainThread::MarkCurrent();
    return window;
}

// Writes "Sheet.atlas" into the working folder: one animation "run" of 8 regions of 128 x 128
// side by side on a 1024 x 128 sheet "Sheet.png".
inline void WriteRunAtlas()
{
    std::ofstream atlas("Sheet.atlas");
    atlas << "\nSheet.png\nsize: 1024,128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (int i = 0; i < 8; ++i)
        atlas << "run\n  rotate: false\n  xy: " << i * 128 << ", 0\n  size: 128, 128\n  orig: 128, 128\n"
              << "  offset: 0, 0\n  index: " << i << "\n";
}

// The current window set up to be drawn as the game draws at 1920 x 1080: without vertical sync,
// the viewport and screen size set, depth test and blending as the engine sets them.
inline void SetUpGameDrawing()
{
    glfwSwapInterval(0);
    glViewport(0, 0, 1920, 1080);
    ScreenWidth = 1920.0f;
    ScreenHeight = 1080.0f;
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// A 1920 x 1080 window drawn as the game draws (SetUpGameDrawing), run from the data folder, with
// every type registered. Null when any step fails.
inline GLFWwindow* OpenGameWindow()
{
    if (chdir(VORINE_DATA_DIR) != 0)
        return nullptr;
    GLFWwindow* window = OpenBenchWindow(1920, 1080, true);
    if (!window)
        return nullptr;
    SetUpGameDrawing();
    RegisterAllTypes();
    return window;
}
