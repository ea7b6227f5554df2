/*
 * Builds the pause screen from a fixed list of archetype names and shows one page of it at a time
 * by switching the objects' active flags. SpawnObjects has to run first; the other methods keep no
 * pointers but look each object up again by name, and skip one that is not found. The page methods
 * set all objects at once and then correct the exceptions, so the order of the calls inside them
 * decides what stays visible.
 */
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
        // Spawned hidden; a page method makes it visible later.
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

void PauseMenu::SetActive(const char* name, bool value)
{
    if (GameObject* object = GameObjectFactory::FindObjectByArchetype(name))
        object->SetActive(value);
}

void PauseMenu::Show()
{
    // Everything goes on first and the three subpages off after it; the other way round they would
    // show again.
    SetAllActive(true);
    HideAsk();
    HideHowTo();
    HideOptions();
}

void PauseMenu::HideAsk()
{
    for (const char* name : {"Pause_Ask", "Pause_yes", "Pause_Yes_Credits", "Pause_no"})
        SetActive(name, false);
}

void PauseMenu::HideHowTo()
{
    SetActive("Pause_HowTo", false);
}

void PauseMenu::HideOptions()
{
    for (const char* name : {"Pause_FullScreen", "Pause_Windowed", "Pause_Mute", "Pause_UnMute"})
        SetActive(name, false);
}

void PauseMenu::ShowAsk(int variant)
{
    // Leaves just the question, one of the two yes buttons and Pause_no active; even the
    // background is off.
    SetAllActive(false);
    HideHowTo();
    HideOptions();
    SetActive("Pause_Ask", true);
    if (variant == 1)
    {
        SetActive("Pause_Yes_Credits", true);
    }
    else if (GameObject* yes = GameObjectFactory::FindObjectByArchetype("Pause_yes"))
    {
        yes->SetActive(true);
        if (auto* transform = yes->Get<TransformComponent>())
            transform->SetZ(-2300);
    }
    SetActive("Pause_no", true);
}

void PauseMenu::ShowHowTo()
{
    SetAllActive(false);
    HideAsk();
    HideOptions();
    SetActive("Pause_HowTo", true);
}

void PauseMenu::ShowOptions()
{
    SetAllActive(false);
    HideHowTo();
    // Unlike the confirmation and controls pages, this one keeps the background.
    for (const char* name : {"Pause_FullScreen", "Pause_background", "Pause_Mute", "Pause_Windowed", "Pause_UnMute"})
        SetActive(name, true);
}

void PauseMenu::UpdateObjects(float dt)
{
    for (const std::string& name : names)
    {
        if (GameObject* object = GameObjectFactory::FindObjectByArchetype(name))
        {
            // Set before each update, as pausing clears the running flag of world objects.
            object->SetRunning(true);
            object->Update(dt);
        }
    }
}
