#pragma once

// Shows or hides the pause menu and pauses or resumes the game. Does nothing on the logo,
// credits and main-menu levels. In the level editor only the menu is shown or hidden.
void TogglePause();
// The pause menu is shown.
extern bool PauseMenuShown;
// The game window lost (false) or gained (true) the input focus.
void OnFocusChanged(bool focused);
// The game window was iconified (true) or restored (false).
void OnIconifyChanged(bool iconified);
