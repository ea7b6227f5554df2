#pragma once
#include <string>

// A mode of the whole program. States lie on a stack; only the top one is updated.
class GameState
{
public:
    GameState() = default;
    virtual ~GameState() = default;
    virtual void Update(float dt) {}
    virtual void Enter() {}

    const std::string& GetName() const { return name; }
    // The level editor's state: the game's code that acts differently inside the editor asks
    // the top state (GameStateManager::InEditor).
    virtual bool IsLevelEditor() const { return false; }

protected:
    std::string name;
};
