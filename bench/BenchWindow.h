#pragma once
// The OpenGL 4.4 core window the benchmarks draw into (run them under xvfb-run).
#include <glad/gl.h>
#include <GLFW/glfw3.h>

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
