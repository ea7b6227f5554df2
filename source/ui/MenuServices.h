#pragma once
#include <vector>

#include "core/Services.h"

class GameState;

// What the menu actions need of the program shell, which sits above the menus: the pause toggle
// and a new level-editor state.
class PauseToggle : public Service
{
public:
    static constexpr const char* ServiceName = "PauseToggle";
    virtual void TogglePause() = 0;
};
class LevelEditorMaker : public Service
{
public:
    static constexpr const char* ServiceName = "LevelEditorMaker";
    // A new level-editor game state, owned by the caller.
    virtual GameState* MakeLevelEditor() = 0;
};

// The services the menus ask for.
std::vector<ServiceNeed> MenuServiceNeeds();
