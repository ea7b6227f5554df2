#include "core/Input.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "core/EngineGlobals.h"
#include "core/TraceLog.h"

std::map<int, bool> PreviousKeyStates;
std::map<int, bool> PreviousMouseStates;

namespace
{
GlfwKeyStateSource GlfwSource;
KeyStateSource* Source = &GlfwSource;
}

bool GlfwKeyStateSource::IsKeyDown(int key)
{
    GLFWwindow* window = glfwGetCurrentContext();
    // Codes outside GLFW's key range are never down (and asking GLFW would only raise an error).
    if (!window || key < GLFW_KEY_SPACE || key > GLFW_KEY_LAST)
        return false;
    return glfwGetKey(window, key) == GLFW_PRESS;
}

bool GlfwKeyStateSource::IsMouseDown(int button)
{
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window || button < 0 || button > GLFW_MOUSE_BUTTON_LAST)
        return false;
    return glfwGetMouseButton(window, button) == GLFW_PRESS;
}

glm::dvec2 GlfwKeyStateSource::GetCursorPosition()
{
    GLFWwindow* window = glfwGetCurrentContext();
    glm::dvec2 position(0.0, 0.0);
    if (window)
        glfwGetCursorPos(window, &position.x, &position.y);
    return position;
}

void SetKeyStateSource(KeyStateSource* source)
{
    Source = source ? source : &GlfwSource;
}

void InputInit()
{
    InputTrace.Message(1, "Input Initialized");
    for (int key = 0; key <= 347; ++key)
        PreviousKeyStates[key] = false;
    for (int button = 0; button <= 6; ++button)
        PreviousMouseStates[button] = false;
}

bool IsKeyDown(int key)
{
    return Source->IsKeyDown(key);
}

bool IsKeyTriggered(int key)
{
    return Source->IsKeyDown(key) && !PreviousKeyStates[key];
}

bool IsKeyComboTriggered(int modifier, int key)
{
    return Source->IsKeyDown(modifier) && Source->IsKeyDown(key) && !PreviousKeyStates[key];
}

bool IsEditorKeyTriggered()
{
    return IsKeyTriggered(296) && IsKeyTriggered(341);
}

bool IsMouseDown(int button)
{
    return Source->IsMouseDown(button);
}

bool IsMouseTriggered(int button)
{
    return Source->IsMouseDown(button) && !PreviousMouseStates[button];
}

glm::vec2 WindowToScreenSpace(double x, double y, float width, float height)
{
    // The picture is the 1920 x 1080 screen space scaled to the window, so the pointer is scaled
    // back by the same factors: in a 960 x 540 window one window pixel is two units. At
    // 1920 x 1080 the factors are 1. A surface without size (minimised) is not scaled.
    const double scaleX = width > 0.0f ? 1920.0 / static_cast<double>(width) : 1.0;
    const double scaleY = height > 0.0f ? 1080.0 / static_cast<double>(height) : 1.0;
    double sx = (x - static_cast<double>(width) * 0.5) * scaleX;
    double sy = -(y - static_cast<double>(height) * 0.5) * scaleY;
    return glm::vec2(static_cast<float>(sx), static_cast<float>(sy));
}

namespace
{
unsigned InputFrames = 0;
}

glm::vec2 GetMousePosition()
{
    // Asking the window system for the pointer waits for its answer (a round trip to the X
    // server): the real pointer is asked once per input frame, and every reader of the frame
    // (the cursor, the gun, the menus) sees the same place.
    static bool read = false;
    static unsigned readFrame = 0;
    static glm::dvec2 cursor(0.0, 0.0);
    const bool window = Source == &GlfwSource;
    if (!window || !read || readFrame != InputFrames)
    {
        cursor = Source->GetCursorPosition();
        read = window;
        readFrame = InputFrames;
    }
    return WindowToScreenSpace(cursor.x, cursor.y, ScreenWidth, ScreenHeight);
}

unsigned InputFrameNumber()
{
    return InputFrames;
}

void InputUpdate()
{
    ++InputFrames;
    for (auto& entry : PreviousKeyStates)
        entry.second = Source->IsKeyDown(entry.first);
    for (auto& entry : PreviousMouseStates)
        entry.second = Source->IsMouseDown(entry.first);
    // A modal opened in this frame takes the mouse from the next one on: its frame counts too.
    if (ImGui::GetCurrentContext() && (ImGui::GetIO().WantCaptureMouse || ImGui::GetTopMostPopupModal()))
        PreviousMouseStates[0] = true;
}
