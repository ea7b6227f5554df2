/*
 * Creates the one window and OpenGL context that the graphics tests share, and reads pixels back
 * from it. Get has to succeed before Pixel or Pixels is called, since these issue OpenGL calls on
 * the current context. Pixel goes through Pixels, which turns OpenGL's bottom-up rows into
 * top-down ones.
 */
#include "GLTestContext.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/EngineGlobals.h"
#include "graphics/MainThread.h"

GLFWwindow* GLTestContext::Get(bool visible)
{
    static GLFWwindow* window = nullptr;
    static bool tried = false;
    // A failure is remembered as well: later calls return null at once instead of going through
    // the retries again. For the same reason, visible counts only on the first call.
    if (tried)
        return window;
    tried = true;
    // The virtual X server the whole test run shares is single-threaded: on a loaded machine,
    // with end-to-end tests reading whole screens from it, a connection can be refused while
    // it is busy. A few more tries over some seconds before the tests are given up.
    bool started = false;
    // Twenty attempts with 19 pauses of 250 ms add up to 4.75 seconds of waiting at most, besides
    // the time glfwInit itself takes.
    for (int attempt = 0; attempt < 20 && !started; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        started = glfwInit() == GLFW_TRUE;
    }
    if (!started)
    {
        const char* why = nullptr;
        glfwGetError(&why);
        std::fprintf(stderr, "GLTestContext: GLFW could not start (no display?)%s%s\n", why ? ": " : "",
                     why ? why : "");
        return nullptr;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window = glfwCreateWindow(Width, Height, "Vorine", nullptr, nullptr);
    if (!window)
    {
        std::fprintf(stderr, "GLTestContext: no OpenGL 4.4 core window\n");
        return nullptr;
    }
    // glad looks up its functions through the current context, so this has to come first.
    glfwMakeContextCurrent(window);
    if (!gladLoadGL(glfwGetProcAddress))
    {
        std::fprintf(stderr, "GLTestContext: glad could not load OpenGL\n");
        glfwDestroyWindow(window);
        window = nullptr;
        return nullptr;
    }
    MainThread::MarkCurrent();
    // Swaps do not wait for the display's refresh.
    glfwSwapInterval(0);
    glViewport(0, 0, Width, Height);
    ScreenWidth = static_cast<float>(Width);
    ScreenHeight = static_cast<float>(Height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return window;
}

std::vector<uint8_t> GLTestContext::Pixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The back buffer is undefined after a swap, so pixels have to be read before it.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts y from the bottom edge: the top row, y = 0 with height 1, is read at 1080 - 0
    // - 1 = 1079.
    glReadPixels(x, Height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int r = 0; r < height; ++r)
        std::copy_n(bottomUp.begin() + static_cast<long>(row * (height - 1 - r)), row,
                    topDown.begin() + static_cast<long>(row * r));
    return topDown;
}

std::array<uint8_t, 4> GLTestContext::Pixel(int x, int y)
{
    std::vector<uint8_t> p = Pixels(x, y, 1, 1);
    return {p[0], p[1], p[2], p[3]};
}
