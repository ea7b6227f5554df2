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

// Registers "MenuAction" (its "name" and the method "Action"; no constructor, so the name
// "MenuAction" makes no action) and the action classes.
void RegisterMenuActions();
