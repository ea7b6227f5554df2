#pragma once
#include <map>

#include "core/System.h"

// Holds the game's one key-binding table: the player's movement actions on W, A, S, D.
class ActionManager : public System
{
public:
    ActionManager();
    void Update(float dt) override {}

    // The key bound to the action is down; false for an action without a binding.
    static bool IsActionDown(int action);

    // Action number -> GLFW key code of the letter.
    static std::map<int, char> ActionKeys;
};
