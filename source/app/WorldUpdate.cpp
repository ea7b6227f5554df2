#include "app/WorldUpdate.h"

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameStateManager.h"
#include "ui/PauseMenu.h"

void WorldUpdate::Update(float dt)
{
    float step = GamePaused ? 0.0f : dt;
    if (!UpdateSingleObject(step))
    {
        GameObject* fade = UpdateWorld(step, "Fade");
        if (fade && InWorld(fade))
            fade->Update(step);
        if (GameStateManager::InEditor())
        {
            if (GameObject* selector = FindObject("LevelEditorSelector"))
                selector->Update(step);
        }
    }
    if (GamePaused)
    {
        PauseMenu menu;
        menu.UpdateObjects(dt);
        if (GameObject* cursor = FindObjectByArchetype("Cursor"))
        {
            cursor->SetRunning(true);
            cursor->Update(dt);
        }
    }
}
