#pragma once
#include <set>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "core/Input.h"

class GameObject;

// The behaviour tests run in one scratch working folder: a copy of the game's archetypes, its
// art, sound and shaders, and TraceLogs/, with an OpenGL context and the sound library (OpenAL,
// ALSOFT_DRIVERS=null in CI) running. Made on first use.
void ScratchFolder();
// The text the error trace gained since the last call.
std::string NewErrors();

// The keyboard and mouse of the tests.
class FakeInput : public KeyStateSource
{
public:
    bool IsKeyDown(int key) override { return keys.count(key) > 0; }
    bool IsMouseDown(int button) override { return buttons.count(button) > 0; }
    glm::dvec2 GetCursorPosition() override { return cursor; }
    // Cursor at a game screen position (pixels from the centre, y up).
    void PointAt(glm::vec2 screen);

    std::set<int> keys;
    std::set<int> buttons;
    glm::dvec2 cursor{960.0, 540.0};
};

// Fresh world for every test: the scratch folder, fake input in place, empty factory lists
// (objects and prototypes freed afterwards), collisions on, the roll's shared timing forgotten.
class BehaviorTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A world object made from the game's archetype.
    GameObject* Make(const std::string& archetype);
    // One frame: the collision pass over the given level-less objects is not run; every world
    // object is updated with dt, then the input frame ends (InputUpdate).
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Presses (or releases) a key for the next frames.
    void Hold(int key) { input.keys.insert(key); }
    void Release(int key) { input.keys.erase(key); }

    FakeInput input;
};

// GLFW key codes used by the tests.
namespace keys
{
constexpr int Space = 32, Grave = 96, One = 49, Two = 50, Three = 51, A = 65, D = 68, S = 83, W = 87,
              LeftControl = 341;
}
