#pragma once
#include <string>
#include <vector>

#include "core/System.h"

class GameState;

// The game-state stack: top = last. States are only ever pushed, never popped.
extern std::vector<GameState*> StateStack;
// Set by whoever pushes a state; the main loop clears it and calls the new top's Enter.
extern bool StateChanged;

class GameStateManager : public System
{
public:
    GameStateManager();
    ~GameStateManager() override;
    void Update(float dt) override;

    // The name of the top state ("GSCreateLevel" while the level editor runs); empty when the
    // stack is empty.
    static const std::string& GetCurrentStateName();
    // Whether the level editor's state (GameState::IsLevelEditor) is on top.
    static bool InEditor();
    static GameState* GetCurrentState();
    // Appends a state (the stack owns it) and sets StateChanged.
    static void PushState(GameState* state);
};
