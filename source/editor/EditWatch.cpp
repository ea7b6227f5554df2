/*
 * Finds a designer's changes by comparing two snapshots of an object's properties as JSON text.
 * The constructor takes the first, and Record compares it with the present values and adds the
 * differences to the object's edits. With a null object both do nothing.
 */
#include "editor/EditWatch.h"

#include <rapidjson/document.h>
#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"

EditWatch::EditWatch(GameObject* watched) : object(watched)
{
    if (!object)
        return;
    components = object->GetComponents();
    for (Component* component : components)
        if (component)
            before[component] = ValuesOf(component);
}

EditWatch::Values EditWatch::ValuesOf(Component* component)
{
    Values values;
    // The type is looked up by its registered name first; the C++ type serves when reflection does
    // not know that name.
    rttr::type type = rttr::type::get_by_name(component->GetComponentName());
    if (!type.is_valid())
        type = rttr::type::get(*component);
    rapidjson::Document document;
    for (const rttr::property& property : type.get_properties())
    {
        JsonValue value;
        if (WriteComponentProperty(property, component, value, document.GetAllocator()) == ValueForm::Written)
            values[property.get_name().to_string()] = JsonText(value);
    }
    return values;
}

void EditWatch::Record()
{
    if (!object)
        return;
    GameObject::Edits& edits = object->GetEdits();
    // The vectors are compared in order, so a mere reordering counts as a change too.
    if (object->GetComponents() != components)
        edits.componentList = true;
    for (Component* component : object->GetComponents())
    {
        // A component added since the start has no earlier values to compare; componentList
        // already tells of it.
        auto was = before.find(component);
        if (!component || was == before.end())
            continue;
        for (const auto& [key, text] : ValuesOf(component))
        {
            auto old = was->second.find(key);
            if (old == was->second.end() || old->second != text)
                edits.properties[component].insert(key);
        }
    }
}
