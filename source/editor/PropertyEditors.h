#pragma once
#include <functional>
#include <string>

#include <rttr/type>

class Component;
class GSCreateLevel;

// Whom a value refused by a property's setter is told: the editor's "Error" modal, with the object
// and the component it belongs to ("name, class"). Without an editor it goes to the error trace.
struct PropertyOwner
{
    GSCreateLevel* editor = nullptr;
    std::string object;
    std::string component;
    static PropertyOwner Of(GSCreateLevel* editor, Component* component);
};

// The widgets with which the Property Viewer edits one component's reflected properties. The
// generic widget is chosen by the property's reflected type, as the file reader and writer
// choose a value's form; a few properties get a special editor first, by their name.
class PropertyEditors
{
public:
    // What the generic widget of a reflected type is.
    enum class Widget { None, Float, Text, Int, Bool, Vec2 };
    static Widget WidgetFor(const rttr::type& type);

    using Owner = PropertyOwner;
    // Runs one change of a property. What it throws (a setter refusing the value) is told to the
    // owner, then undo runs (when given) to put back what the change touched before it threw;
    // the game goes on. False when the change threw.
    static bool Change(const Owner& owner, const std::string& property, const std::function<void()>& change,
                       const std::function<void()>& undo = nullptr);
    // Draws widgets that write on their own (a component's or an effect's editor); when they
    // throw, the Dear ImGui scopes they left open are closed again, and it is told as Change does.
    static void DrawGuarded(const Owner& owner, const std::string& what, const std::function<void()>& draw);

    // Every property of the component's class, in reflection order: special editors, the
    // generic widget, the menu-action and effect-list editors, then the "Delete Effect" popup.
    void ShowSpecialProperty(GSCreateLevel& editor, const rttr::type& componentType, Component* component,
                             rttr::instance instance);
    // The generic widget of one property; a change is written through the property's setter, and
    // a value the setter refuses leaves the property as it was.
    static void ShowPropertyWidget(const rttr::property& property, rttr::instance instance,
                                   const rttr::type& classType, const Owner& owner = Owner());

    // "Delete Effect", "Yes": the effect at index of the list (1 "On Emit Effects", 0 "Update
    // Effects") leaves the emitter. False when index is no position of that list.
    static bool DeleteEffect(Component* emitter, int list, int index);
    // Drops of an image path from the Art tree: on a sprite, its image; on an animation, its
    // sheet (with the ".atlas" file beside it).
    static void DropOnSprite(Component* sprite, const std::string& path);
    static void DropOnAnimation(Component* animation, const std::string& path);

    int effectDeleteIndex = 0;
    int effectDeleteList = 2;   // none yet
    Component* effectDeleteEmitter = nullptr;

private:
    // An effect list's tree, each effect with its fields and its Delete button. True when a
    // Delete was pressed (the popup opens once all properties are drawn).
    bool ShowEffectList(const rttr::property& property, rttr::instance& instance, const std::string& name,
                        Component* component, const Owner& owner);
    void ShowDeleteEffectPopup(Component* component);
};
