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
    SpinLockGuard guard(StateStackLock);
    for (GameState* state : StateStack)
        delete state;
    StateStack.clear();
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
    static const std::string none;
    GameState* top = GetCurrentState();
    return top ? top->GetName() : none;
}

bool GameStateManager::InEditor()
{
    return GetCurrentStateName() == "GSCreateLevel";
}

void GameStateManager::PushState(GameState* state)
{
    {
        SpinLockGuard guard(StateStackLock);
        StateStack.push_back(state);
    }
    StateChanged = true;
}
