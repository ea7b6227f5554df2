#pragma once
#include <set>

#include <glm/glm.hpp>

#include "core/Input.h"

// The keyboard and mouse of an in-process test: the keys and buttons it holds and where it puts
// the cursor (window pixels from the top-left corner).
class HeldInput : public KeyStateSource
{
public:
    bool IsKeyDown(int key) override { return keys.count(key) > 0; }
    bool IsMouseDown(int button) override { return buttons.count(button) > 0; }
    glm::dvec2 GetCursorPosition() override { return cursor; }
    std::set<int> keys;
    std::set<int> buttons;
    glm::dvec2 cursor{0.0, 0.0};
};
