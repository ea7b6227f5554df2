#pragma once
#include <string>

// Engine-wide state read by several parts of the game.
extern float ScreenWidth;       // framebuffer width in pixels (1920 at start)
extern float ScreenHeight;      // framebuffer height in pixels (1080 at start)
extern bool GamePaused;         // gameplay paused; set and cleared by TogglePause only
extern bool SoundSuppressed;    // sound playback is skipped (pause, lost focus, mute)

// Frame rate shown in the FPS window (recomputed every 30 frames).
extern int FpsCountdown;        // frames until FramesPerSecond is recomputed
extern double FramesPerSecond;

bool IsSoundSuppressed();
