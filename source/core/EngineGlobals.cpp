#include "core/EngineGlobals.h"

float ScreenWidth = 1920.0f;
float ScreenHeight = 1080.0f;
bool GamePaused = false;
bool PauseMenuShown = false;
bool SoundSuppressed = false;
bool UserMuted = false;
bool FullscreenActive = true;

bool IsSoundSuppressed()
{
    return SoundSuppressed;
}
