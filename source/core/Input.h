#pragma once
#include <map>

#include <glm/glm.hpp>

// Keyboard and mouse, read from the game window whenever asked. "Triggered" means down now and
// not down at the previous InputUpdate, which the main loop runs once per frame after
// everything else. Key codes and mouse buttons are GLFW's.

// Where the key, button and cursor states come from. The game reads GLFW's own state of the
// window whose context is current; tests put a source of their own in its place.
class KeyStateSource
{
public:
    virtual ~KeyStateSource() = default;
    virtual bool IsKeyDown(int key) = 0;
    virtual bool IsMouseDown(int button) = 0;
    // Cursor position in window pixels from the top-left corner.
    virtual glm::dvec2 GetCursorPosition() = 0;
};

// GLFW's state of the current context's window; everything is up when there is no window.
class GlfwKeyStateSource : public KeyStateSource
{
public:
    bool IsKeyDown(int key) override;
    bool IsMouseDown(int button) override;
    glm::dvec2 GetCursorPosition() override;
};

// Replaces the state source (null puts GLFW back). The source is not owned.
void SetKeyStateSource(KeyStateSource* source);

// The key and button states at the last InputUpdate; a code queried for the first time is
// added as up.
extern std::map<int, bool> PreviousKeyStates;   // GLFW key codes 0..347
extern std::map<int, bool> PreviousMouseStates; // mouse buttons 0..6

void InputInit();
bool IsKeyDown(int key);
bool IsKeyTriggered(int key);
// The modifier is down and the key newly pressed; how long the modifier has been down does not
// matter.
bool IsKeyComboTriggered(int modifier, int key);
bool IsMouseDown(int button);
bool IsMouseTriggered(int button);
// The level-editor key: Left Control and F7 both newly pressed in this frame (holding Left
// Control down beforehand does not count).
bool IsEditorKeyTriggered();
// The cursor in the game's screen space: units of the 1920 x 1080 picture from its centre, y up,
// whatever the window's size (the picture is scaled to the window).
glm::vec2 GetMousePosition();
// Window pixels (x, y from the top-left) of a surface of width x height to screen space.
glm::vec2 WindowToScreenSpace(double x, double y, float width, float height);
// The states of this frame become the previous ones. While Dear ImGui wants the mouse or a modal is open, button 0
// counts as already down, so a click on a debug or editor window is not a click in the world.
void InputUpdate();
// Counts the InputUpdate calls: the number of the input frame whose presses are being read, so
// that a reader can tell one press from the next.
unsigned InputFrameNumber();
