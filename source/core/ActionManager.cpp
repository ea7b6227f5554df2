/*
 * Binds action numbers to letter keys in one static table, which stays empty until an
 * ActionManager is constructed.
 */
#include "core/ActionManager.h"

#include "core/Input.h"

std::map<int, char> ActionManager::ActionKeys;

ActionManager::ActionManager()
{
    // 0 right, 1 left, 2 up, 3 down; 4 and 5 are bound but unused.
    ActionKeys.emplace(0, 'D');
    ActionKeys.emplace(1, 'A');
    ActionKeys.emplace(2, 'W');
    ActionKeys.emplace(3, 'S');
    ActionKeys.emplace(4, 'Q');
    ActionKeys.emplace(5, 'E');
}

bool ActionManager::IsActionDown(int action)
{
    // find, unlike operator[], adds no entry for an unbound action.
    auto it = ActionKeys.find(action);
    if (it == ActionKeys.end())
        return false;
    return IsKeyDown(static_cast<int>(it->second));
}
