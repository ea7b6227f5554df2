#pragma once

// Engine-wide state read by several parts of the game.
extern float ScreenWidth;       // framebuffer width in pixels (1920 at start)
extern float ScreenHeight;      // framebuffer height in pixels (1080 at start)
extern bool GamePaused;         // gameplay paused; set and cleared by TogglePause only
extern bool PauseMenuShown;     // the pause menu is shown
extern bool SoundSuppressed;    // sound playback is skipped (pause, lost focus, mute)
extern bool UserMuted;          // the player chose Mute
extern bool FullscreenActive;   // flipped by F11 only

bool IsSoundSuppressed();
