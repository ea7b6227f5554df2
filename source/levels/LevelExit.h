#pragma once
#include "core/Component.h"

// The mark of a level exit's component (the switch tile's behaviour, a class of the game above
// the levels): its reflected "Level Name", the level it leads to, is kept per object in level
// files (under "TileLevelSwitchBehaviorComponent"), and a level read in the background preloads
// the levels its exits lead to.
class LevelExit
{
public:
    virtual ~LevelExit() = default;
};

// The object's first component that is a level exit, or null.
inline Component* FindLevelExit(const GameObject* object)
{
    return dynamic_cast<Component*>(FindComponentAs<LevelExit>(object));
}
