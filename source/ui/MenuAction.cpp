#include "ui/MenuAction.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <GLFW/glfw3.h>
#include <rttr/registration>

#include "audio/SoundManager.h"
#include "core/Component.h"
#include "core/EngineGlobals.h"
#include "core/GameStateManager.h"
#include "core/TraceLog.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"
#include "ui/MenuServices.h"
#include "ui/PauseMenu.h"

namespace
{
// A button's action is stored as the action's class name, "" when the slot holds none.
ValueForm WriteMenuAction(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    MenuAction* action = var.get_value<MenuAction*>();
    out = MakeJsonString(action ? action->name : std::string(), a);
    return ValueForm::Written;
}

bool ReadMenuAction(const rttr::property& property, const JsonValue& value, Component* component, std::string* problem)
{
    if (value.IsArray() || !value.IsString())
        return true;
    const std::string actionName = StringOf(value);
    if (actionName.empty())
        return true; // the button keeps its action (a placeholder is given at Init)
    const std::string key = PropertyKey(property);
    const rttr::type type = rttr::type::get_by_name(actionName);
    if (!type.is_valid() || type == rttr::type::get<MenuAction>() || !type.is_derived_from<MenuAction>())
        return FormProblem(problem, key + ": no menu action class named \"" + actionName + "\"");
    rttr::variant made = type.create();
    if (!made.is_valid())
        return FormProblem(problem, key + ": the menu action \"" + actionName + "\" has no default constructor");
    if (!made.get_type().is_pointer())
        return FormProblem(problem, key + ": the menu action \"" + actionName +
                                        "\" must be registered with a raw-pointer constructor");
    bool ok = false;
    MenuAction* action = made.convert<MenuAction*>(&ok);
    if (!ok || !action)
        return FormProblem(problem, key + ": \"" + actionName + "\" is not a menu action");
    rttr::instance instance(component);
    if (!property.set_value(instance, action))
    {
        delete action;
        return FormProblem(problem, key + " does not take a menu action");
    }
    return true;
}
}

bool UserMuted = false;
bool FullscreenActive = true;

void SetMuted(bool value)
{
    UserMuted = value;
    SoundSuppressed = value;
}

std::vector<ServiceNeed> MenuServiceNeeds()
{
    return {NeedOf<PauseToggle>(), NeedOf<LevelEditorMaker>()};
}

namespace
{
const char* const FirstRoom = "OrganicZone_A1";

void SwitchTo(const char* level)
{
    RequestLevelSwitch(level, 2);
}

void TogglePauseNow()
{
    if (PauseToggle* pause = FindService<PauseToggle>())
        pause->TogglePause();
}

// Actions that leave for another level first resume a paused game (the screen fade stands still
// while paused, so the switch would wait for Escape) and take every pause page down (on levels
// where the pause key does nothing, an open confirmation page would stay up for good).
void LeaveMenus()
{
    if (GamePaused)
        TogglePauseNow();
    PauseMenu().SetAllActive(false);
}

GLFWwindow* Window()
{
    return glfwGetCurrentContext();
}

void CloseWindow()
{
    if (GLFWwindow* window = Window())
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

bool OnMainMenu()
{
    return GetCurrentLevelName() == "MainMenu";
}
}

void SwitchLevel::Action()
{
    LeaveMenus();
    SwitchTo(FirstRoom);
}

void PlayAgain::Action()
{
    LeaveMenus();
    ResetLoadedLevels();
    PreloadLevel(FirstRoom);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SwitchTo(FirstRoom);
}

void QuitGame::Action()
{
    PrintLine("EXITING");
    CloseWindow();
}

void SwitchToLevelEditor::Action()
{
    // A second editor on top of the first would drop the level being edited unsaved.
    LevelEditorMaker* maker = FindService<LevelEditorMaker>();
    if (!maker || GameStateManager::InEditor())
        return;
    if (GameState* editor = maker->MakeLevelEditor())
    {
        GameStateManager::PushState(editor);
        StateChanged = true;
    }
}

void MainMenu::Action()
{
    if (OnMainMenu())
    {
        CloseWindow();
        return;
    }
    // Resume only a paused game: from a level that is not paused, a toggle would pause it.
    if (GamePaused)
        TogglePauseNow();
    NPMainMenu().Action();
}

void ResumeGame::Action()
{
    TogglePauseNow();
}

void QuitMenu::Action()
{
    PauseMenu().ShowAsk(0);
}

void No::Action()
{
    PauseMenu menu;
    menu.HideAsk();
    if (!OnMainMenu())
        menu.Show();
}

void Controls::Action()
{
    PauseMenu().ShowHowTo();
}

void Options::Action()
{
    PauseMenu().ShowOptions();
}

void NPMainMenu::Action()
{
    LeaveMenus();
    CollisionUpdate::SetEnabled(false);
    SwitchTo("MainMenu");
    ResetLoadedLevels();
    AncientZoneH4Preloaded = false;
    PreloadLevel(FirstRoom);
    CollisionUpdate::SetEnabled(true);
}

// Both window modes keep the engine's own flag in step, so that the next F11 toggles from the
// mode the player chose here.
void FullScreen::Action()
{
    if (GLFWwindow* window = Window())
        glfwSetWindowMonitor(window, glfwGetPrimaryMonitor(), 0, 0, 1920, 1080, GLFW_DONT_CARE);
    FullscreenActive = true;
}

void Windowed::Action()
{
    if (GLFWwindow* window = Window())
    {
        glfwSetWindowMonitor(window, nullptr, 0, 0, 1920, 1080, GLFW_DONT_CARE);
        glfwMaximizeWindow(window);
    }
    FullscreenActive = false;
}

// The music's volume follows the choice at once; the pause page keeps it silent until the game
// resumes, when the pause toggle restores it from the choice.
void Mute::Action()
{
    SetMuted(true);
    SoundManager::SetVolume(0.0f, "Music");
}

void UnMute::Action()
{
    SetMuted(false);
    SoundManager::SetVolume(GamePaused ? 0.0f : 0.1f, "Music");
}

void Credits::Action()
{
    LeaveMenus();
    SwitchTo("Credits1");
}

void Credits_Ask::Action()
{
    PauseMenu().ShowAsk(1);
}

MenuAction* CloneMenuAction(const MenuAction* source)
{
    if (!source || source->name.empty())
        return new MenuAction();
    const rttr::type type = rttr::type::get_by_name(source->name);
    if (!type.is_valid() || type == rttr::type::get<MenuAction>() || !type.is_derived_from<MenuAction>())
        return new MenuAction();
    rttr::variant made = type.create();
    bool ok = false;
    MenuAction* action = made.is_valid() ? made.convert<MenuAction*>(&ok) : nullptr;
    if (!ok || !action)
        return new MenuAction();
    if (auto* level = dynamic_cast<SwitchLevel*>(action))
    {
        if (auto* from = dynamic_cast<const SwitchLevel*>(source))
            level->SetLevel(from->GetLevel());
    }
    return action;
}

void RegisterMenuActions()
{
    using namespace rttr;
    registration::class_<MenuAction>("MenuAction")
        .property("name", &MenuAction::name)
        .method("Action", &MenuAction::Action);
    RegisterPropertyForm(type::get<MenuAction*>(), {&WriteMenuAction, &ReadMenuAction});
    registration::class_<SwitchLevel>("SwitchLevel")
        .constructor<>()(policy::ctor::as_raw_ptr)
        .property("Level", &SwitchLevel::GetLevel, &SwitchLevel::SetLevel);
#define VORINE_REGISTER_ACTION(Name) registration::class_<Name>(#Name).constructor<>()(policy::ctor::as_raw_ptr);
    VORINE_REGISTER_ACTION(QuitGame)
    VORINE_REGISTER_ACTION(SwitchToLevelEditor)
    VORINE_REGISTER_ACTION(MainMenu)
    VORINE_REGISTER_ACTION(ResumeGame)
    VORINE_REGISTER_ACTION(QuitMenu)
    VORINE_REGISTER_ACTION(No)
    VORINE_REGISTER_ACTION(Controls)
    VORINE_REGISTER_ACTION(Options)
    VORINE_REGISTER_ACTION(NPMainMenu)
    VORINE_REGISTER_ACTION(FullScreen)
    VORINE_REGISTER_ACTION(Windowed)
    VORINE_REGISTER_ACTION(Mute)
    VORINE_REGISTER_ACTION(UnMute)
    VORINE_REGISTER_ACTION(Credits)
    VORINE_REGISTER_ACTION(Credits_Ask)
    VORINE_REGISTER_ACTION(PlayAgain)
#undef VORINE_REGISTER_ACTION
}
