#pragma once
#include <string>

#include <rttr/type>

class Component;
class GSCreateLevel;

// The widgets with which the Property Viewer edits one component's reflected properties. The
// generic widget is chosen by the property's reflected type, as the file reader and writer
// choose a value's form; a few properties get a special editor first, by their name.
class PropertyEditors
{
public:
    // What the generic widget of a reflected type is.
    enum class Widget { None, Float, Text, Int, Bool, Vec2 };
    static Widget WidgetFor(const rttr::type& type);

    // Every property of the component's class, in reflection order: special editors, the
    // generic widget, the menu-action and effect-list editors, then the "Delete Effect" popup.
    void ShowSpecialProperty(GSCreateLevel& editor, const rttr::type& componentType, Component* component,
                             rttr::instance instance);
    // The generic widget of one property; a change is written through the property's setter.
    static void ShowPropertyWidget(const rttr::property& property, rttr::instance instance,
                                   const rttr::type& classType);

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
};
