#pragma once
#include <string>

#include <rttr/type>

// The command a button runs when it is clicked. Every action class derives from it, is
// registered for reflection with "MenuAction" as its base and a default constructor created as a
// plain pointer (rttr::policy::ctor::as_raw_ptr), and sets name to its own registered class name.
// Files store an action by that name alone. The placeholder action is a plain MenuAction with the
// empty name; its Action does nothing.
struct MenuAction
{
    MenuAction() = default;
    explicit MenuAction(std::string actionName) : name(std::move(actionName)) {}
    virtual ~MenuAction() = default;

    virtual void Action() {}

    std::string name;

    RTTR_ENABLE()
};

// Starts the game at its first room. Level is kept and cloned but not consulted.
struct SwitchLevel : MenuAction
{
    SwitchLevel() : MenuAction("SwitchLevel") {}
    void Action() override;
    const std::string& GetLevel() const { return level; }
    void SetLevel(const std::string& value)
    {
        if (&value != &level)
            level = value;
    }
    std::string level;
    RTTR_ENABLE(MenuAction)
};

// The actions without fields of their own. Each one's name is its class name.
#define VORINE_MENU_ACTION(Name)                                                                   \
    struct Name : MenuAction                                                                       \
    {                                                                                              \
        Name() : MenuAction(#Name) {}                                                              \
        void Action() override;                                                                    \
        RTTR_ENABLE(MenuAction)                                                                    \
    };
VORINE_MENU_ACTION(QuitGame)
VORINE_MENU_ACTION(SwitchToLevelEditor)
VORINE_MENU_ACTION(MainMenu)
VORINE_MENU_ACTION(ResumeGame)
VORINE_MENU_ACTION(QuitMenu)
VORINE_MENU_ACTION(No)
VORINE_MENU_ACTION(Controls)
VORINE_MENU_ACTION(Options)
VORINE_MENU_ACTION(NPMainMenu)
VORINE_MENU_ACTION(FullScreen)
VORINE_MENU_ACTION(Windowed)
VORINE_MENU_ACTION(Mute)
VORINE_MENU_ACTION(UnMute)
VORINE_MENU_ACTION(Credits)
VORINE_MENU_ACTION(Credits_Ask)
VORINE_MENU_ACTION(PlayAgain)
#undef VORINE_MENU_ACTION

// A new action of the source's class (a SwitchLevel keeps its Level); a placeholder for a
// missing source or a name that is no action class. Owned by the caller.
MenuAction* CloneMenuAction(const MenuAction* source);

// The player's Mute / UnMute choice (the pause menu keeps the sound off while it is set):
// SetMuted gives UserMuted and SoundSuppressed the value.
extern bool UserMuted;

// The window covers the screen (true at start); the window-mode actions and F11 keep it in step.
extern bool FullscreenActive;
void SetMuted(bool value);

// Registers "MenuAction" (its "name" and the method "Action"; no constructor, so the name
// "MenuAction" makes no action) and the seventeen action classes.
void RegisterMenuActions();
