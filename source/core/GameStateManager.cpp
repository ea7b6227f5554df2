/*
 * Keeps the program's states on one process-wide stack guarded by StateStackLock and runs the top
 * one. The readers go through GetCurrentState, which copies the top pointer and lets the lock go
 * before anything is called on the state. So a state's Update may itself push or query without
 * waiting on a lock its own thread holds.
 */
#include "core/GameStateManager.h"

#include "core/GameState.h"
#include "core/Locks.h"

std::vector<GameState*> StateStack;
bool StateChanged = false;

GameStateManager::GameStateManager()
{
    StateChanged = false;
}

GameStateManager::~GameStateManager()
{
    // The stack is emptied first and the states deleted outside its lock: a state's destructor
    // may ask for the current state's name.
    std::vector<GameState*> states;
    {
        SpinLockGuard guard(StateStackLock);
        states.swap(StateStack);
    }
    for (GameState* state : states)
        delete state;
}

void GameStateManager::Update(float dt)
{
    GameState* top = GetCurrentState();
    if (top)
        top->Update(dt);
}

GameState* GameStateManager::GetCurrentState()
{
    SpinLockGuard guard(StateStackLock);
    return StateStack.empty() ? nullptr : StateStack.back();
}

const std::string& GameStateManager::GetCurrentStateName()
{
    // The name is returned by reference, so the empty one must outlive the call.
    static const std::string none;
    GameState* top = GetCurrentState();
    return top ? top->GetName() : none;
}

bool GameStateManager::InEditor()
{
    GameState* top = GetCurrentState();
    return top && top->IsLevelEditor();
}

void GameStateManager::PushState(GameState* state)
{
    {
        SpinLockGuard guard(StateStackLock);
        StateStack.push_back(state);
    }
    StateChanged = true;
}
