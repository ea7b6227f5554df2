#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct GLFWwindow;

// An OpenGL 4.4 core context for tests, in a GLFW window of 1920 x 1080 (hidden unless asked
// otherwise), made once per process on the calling (main) thread with glad loaded, and set up as
// the engine sets it up: viewport and ScreenWidth / ScreenHeight at the window size, depth test
// less-than, alpha blending. Needs a display (xvfb-run in CI).
class GLTestContext
{
public:
    // The window (made on the first call); null when no context can be had.
    static GLFWwindow* Get(bool visible = false);

    // One pixel of the default framebuffer's back buffer (the frame before the swap), with y
    // counted from the top of the window as in a screenshot: red, green, blue, alpha.
    static std::array<uint8_t, 4> Pixel(int x, int y);
    // A block of the back buffer, rows from the top, 4 bytes per pixel.
    static std::vector<uint8_t> Pixels(int x, int y, int width, int height);

    static constexpr int Width = 1920;
    static constexpr int Height = 1080;
};
