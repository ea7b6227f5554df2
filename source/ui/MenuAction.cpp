#include "ui/MenuAction.h"

#include <rttr/registration>

#include "core/Component.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"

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

void RegisterMenuActions()
{
    using namespace rttr;
    registration::class_<MenuAction>("MenuAction")
        .property("name", &MenuAction::name)
        .method("Action", &MenuAction::Action);
    RegisterPropertyForm(type::get<MenuAction*>(), {&WriteMenuAction, &ReadMenuAction});
}
