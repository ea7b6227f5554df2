#include "ui/PauseMenu.h"

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"

PauseMenu::PauseMenu()
    : names{"Pause_background", "Pause_resumeGame", "Pause_options", "Pause_credits", "Pause_controls",
            "Pause_quit", "Pause_Ask", "Pause_yes", "Pause_Yes_Credits", "Pause_no", "Pause_HowTo",
            "Pause_FullScreen", "Pause_Windowed", "Pause_Mute", "Pause_UnMute"}
{
}

void PauseMenu::SpawnObjects()
{
    for (const std::string& name : names)
    {
        GameObject* object = GameObjectFactory::CreateObject(name, true, false);
        if (!object)
            continue;
        if (name == "Pause_yes")
        {
            if (auto* transform = object->Get<TransformComponent>())
                transform->SetZ(-2300);
        }
        object->SetActive(false);
    }
}

void PauseMenu::SetAllActive(bool value)
{
    for (const std::string& name : names)
    {
        if (GameObject* object = GameObjectFactory::FindObjectByArchetype(name))
            object->SetActive(value);
    }
}

void PauseMenu::Show()
{
    SetAllActive(true);
    // Only the main page shows: the confirmation, how-to and options pages stay hidden.
    for (const char* hidden : {"Pause_Ask", "Pause_yes", "Pause_Yes_Credits", "Pause_no", "Pause_HowTo",
                               "Pause_FullScreen", "Pause_Windowed", "Pause_Mute", "Pause_UnMute"})
    {
        if (GameObject* object = GameObjectFactory::FindObjectByArchetype(hidden))
            object->SetActive(false);
    }
}

void PauseMenu::UpdateObjects(float dt)
{
    for (const std::string& name : names)
    {
        if (GameObject* object = GameObjectFactory::FindObjectByArchetype(name))
        {
            object->SetRunning(true);
            object->Update(dt);
        }
    }
}
