/*
 * Gives the state its name; everything else comes from GameState.
 */
#include "app/GSChooseState.h"

GSChooseState::GSChooseState()
{
    name = "GSFade";
}
