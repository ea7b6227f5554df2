#pragma once
#include "core/GameState.h"

// The level editor's game state. Left Control + F7 pushes one on top of the gameplay state;
// from then on it is the state that is updated. (Its windows and tools come with the editor.)
class GSCreateLevel : public GameState
{
public:
    GSCreateLevel();
};
