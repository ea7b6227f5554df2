/*
 * Defines the shared engine state, starting at 1920 by 1080, unpaused and with sound on.
 */
#include "core/EngineGlobals.h"

float ScreenWidth = 1920.0f;
float ScreenHeight = 1080.0f;
bool GamePaused = false;
bool SoundSuppressed = false;

int FpsCountdown = 0;
double FramesPerSecond = 0.0;

bool IsSoundSuppressed()
{
    return SoundSuppressed;
}
