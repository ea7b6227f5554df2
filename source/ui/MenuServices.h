#pragma once

class GameState;

// What the menu actions need of the program shell, which sits above the menus: the pause toggle
// and a new level-editor state. The shell sets both at start-up; while one is unset the action
// that needs it does nothing.
struct MenuServices
{
    static void (*TogglePause)();
    // A new level-editor game state, owned by the caller.
    static GameState* (*MakeLevelEditor)();
};
