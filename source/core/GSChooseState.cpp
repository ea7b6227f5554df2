/*
 * Constructs the state by setting its name to "GSFade", nothing more.
 */
#include "core/GSChooseState.h"

GSChooseState::GSChooseState()
{
    name = "GSFade";
}
