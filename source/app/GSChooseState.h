#pragma once
#include "core/GameState.h"

// The state at the bottom of the stack, under the gameplay state for the whole run. Does nothing.
class GSChooseState : public GameState
{
public:
    GSChooseState();
};
