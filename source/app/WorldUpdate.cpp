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
        // The fade the walk hands back is still in the world (it checks): asking the list again
        // would wait for the loading threads that hold it.
        if (GameObject* fade = UpdateWorld(step, "Fade"))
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
