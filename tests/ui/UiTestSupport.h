#pragma once
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "core/Input.h"

class Component;
class GameObject;
class Level;

// The mouse and keys the menus read, held by the test.
class HeldInput : public KeyStateSource
{
public:
    bool IsKeyDown(int key) override { return keys.count(key) > 0; }
    bool IsMouseDown(int button) override { return buttons.count(button) > 0; }
    glm::dvec2 GetCursorPosition() override { return cursor; }
    // Puts the cursor at a point of the game's screen space (pixels from the centre, y up).
    void MoveTo(glm::vec2 screen) { cursor = {screen.x + 960.0, 540.0 - screen.y}; }
    std::set<int> keys;
    std::set<int> buttons;
    glm::dvec2 cursor{960.0, 540.0};
};

// A small world for the menu and HUD components: a real GL context, the held input in place of
// the keyboard and mouse, a "CameraMain" world object, and objects built from component classes
// by name as the factory builds them (dependencies linked, update list, Init). TearDown frees
// every object and level and puts the engine flags back.
class UiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A world object of that archetype name with the components of those classes (and the
    // siblings they require), initialised; inWorld false keeps it out of the world list.
    GameObject* Make(const std::string& archetype, const std::vector<std::string>& classes, bool inWorld = true);
    template <class T> T* Part(GameObject* object, const std::string& className)
    {
        return dynamic_cast<T*>(FindComponent(object, className));
    }
    static Component* FindComponent(GameObject* object, const std::string& className);

    // A level made current, holding the objects given (they leave the world list's ownership).
    Level* MakeCurrentLevel(const std::string& name, const std::vector<GameObject*>& objects = {});
    // The screen fade the level switches need (archetype "Fade").
    GameObject* MakeFade();
    // The fifteen pause objects (bare, inactive).
    void MakePauseObjects();
    // "1" for every active pause object, "0" for every inactive one, in the pause menu's order.
    static std::string ActivePauseSet();

    // One frame of input: the state the test set is read, then becomes the previous one.
    void EndFrame() { InputUpdate(); }
    void SetCamera(glm::vec2 position);
    // The factory's update of every world object (the paused pass included).
    static void WorldUpdate(float dt);
    // WorldUpdate, then the input frame ends.
    void Frame(float dt = 0.01f)
    {
        WorldUpdate(dt);
        EndFrame();
    }

    HeldInput input;
    GameObject* camera = nullptr;
};
