#include "core/EngineGlobals.h"

float ScreenWidth = 1920.0f;
float ScreenHeight = 1080.0f;
bool GamePaused = false;
bool PauseMenuShown = false;
bool SoundSuppressed = false;
bool UserMuted = false;
bool FullscreenActive = true;
std::string SavedCursorSpritePath;
DebugLines* LightDebugLines = nullptr;

int FpsCountdown = 0;
double FramesPerSecond = 0.0;
bool ShowFpsWindow = false;

bool IsSoundSuppressed()
{
    return SoundSuppressed;
}

void SetMuted(bool value)
{
    UserMuted = value;
    SoundSuppressed = value;
}
