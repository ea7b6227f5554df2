#include "app/Pause.h"

#include <string>

#include "audio/SoundManager.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/GameStateManager.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "graphics/SpriteComponent.h"
#include "ui/MenuAction.h"
#include "ui/PauseMenu.h"

bool PauseMenuShown = false;

namespace
{
// The cursor sprite's path, kept while the pause menu shows the reticle.
std::string SavedCursorSpritePath;
}

namespace
{
bool PauseLockedLevel(const std::string& level)
{
    return level == "Logo1" || level == "Logo2" || level.find("Credits") != std::string::npos ||
           level == "MainMenu";
}

void SetAllRunning(bool value)
{
    // A level preloader may extend the world list meanwhile: the list is read under its lock,
    // the objects are changed outside it.
    for (size_t i = 0;; ++i)
    {
        GameObject* object = nullptr;
        if (!GameObjectFactory::WorldObjectAt(i, object))
            break;
        if (object)
            object->SetRunning(value);
    }
}

const char* const ReticlePath = "ArtAssets\\UI_MenusFonts\\UI_reticle_01.png";
}

void TogglePause()
{
    if (GetCurrentLevel() && PauseLockedLevel(GetCurrentLevelName()))
        return;

    SpriteComponent* cursorSprite = nullptr;
    if (GameObject* cursor = GameObjectFactory::FindObject("Cursor"))
        cursorSprite = cursor->Get<SpriteComponent>();

    static PauseMenu menu;

    PauseMenuShown = !PauseMenuShown;
    if (!GameStateManager::InEditor())
    {
        GamePaused = !GamePaused;
        SetAllRunning(!GamePaused);
    }

    if (PauseMenuShown)
    {
        SoundManager::PauseAll(true);
        if (cursorSprite)
        {
            SavedCursorSpritePath = cursorSprite->GetSpritePath();
            cursorSprite->SetSpritePath(ReticlePath);
            cursorSprite->Init();
        }
        SoundSuppressed = UserMuted;
        menu.Show();
        SoundManager::SetVolume(0.0f, "Music");
    }
    else
    {
        SoundManager::PauseAll(UserMuted);
        SoundManager::SetVolume(UserMuted ? 0.0f : 0.1f, "Music");
        SoundSuppressed = UserMuted;
        menu.SetAllActive(false);
        if (cursorSprite)
        {
            cursorSprite->SetSpritePath(SavedCursorSpritePath);
            cursorSprite->Init();
        }
    }
}

void OnFocusChanged(bool focused)
{
    if (!focused)
    {
        // Before the first level is current (a game started without the focus) a pause page
        // would stand behind the still opaque start-up fade and the first level is a logo
        // screen that does not pause: only the sound goes, as on the logo screens.
        if (GamePaused || !GetCurrentLevel())
        {
            SoundSuppressed = true;
            if (!GamePaused)
                SoundManager::SetVolume(0.0f, "Music");
        }
        else
        {
            TogglePause();
            SoundSuppressed = true;
            SoundManager::SetVolume(0.0f, "Music");
        }
        return;
    }
    SoundSuppressed = UserMuted;
    if (GetCurrentLevelName() == "MainMenu" && !UserMuted)
        SoundManager::SetVolume(0.1f, "Music");
}

void OnIconifyChanged(bool iconified)
{
    if (iconified)
    {
        if (!GamePaused)
            TogglePause();
        SoundSuppressed = true;
        SoundManager::SetVolume(0.0f, "Music");
        return;
    }
    if (GetCurrentLevelName() == "MainMenu" && !UserMuted)
        SoundManager::SetVolume(0.1f, "Music");
    SoundSuppressed = UserMuted;
}
