/*
 * Provides the shared base of components and the two ways of building them by class name. Creation
 * and cloning first look for plain maker functions in a table filled at registration, and fall
 * back to rttr when the class has none. A component built through makers remembers them, so its
 * copies, and theirs in turn, skip the lookup. The constructor also gives each component a short
 * name, and siblings are found through the linked dependencies.
 */
#include "core/Component.h"

#include <unordered_map>

#include "core/GameObject.h"

Component::Component(GameObject* owner, std::string className)
    : componentName(std::move(className)), parent(owner)
{
    // Short-name rule: the class name up to "Component", made unique among the siblings
    // already added by replacing the last character with a counter.
    size_t p = componentName.find("Component");
    name = (p == std::string::npos) ? componentName : componentName.substr(0, p);
    // For a class "FooComponent" the first sibling is named "Foo", the second "Foo0"; for the
    // third, "Foo0" is taken too, so the loop swaps the 0 for a 1 and gets "Foo1".
    if (parent && parent->GetComponentByName(name))
        name += "0";
    int n = 0;
    while (parent && parent->GetComponentByName(name))
    {
        name.pop_back();
        ++n;
        name += std::to_string(n);
    }
}

Component& Component::operator=(const Component& other)
{
    // The parent and the dependencies stay those of the target: a clone belongs to its new object,
    // but the prototype's short name replaces the one its constructor had just made unique.
    componentName = other.componentName;
    name = other.name;
    return *this;
}

void Component::AddDependency(std::string className)
{
    dependencyNames.push_back(std::move(className));
}

void Component::LinkDependency(Component* sibling)
{
    dependencies.push_back(sibling);
}

Component* Component::GetDependency(std::string_view className) const
{
    for (Component* c : dependencies)
    {
        // Empty links are skipped, and of several siblings of one class the first linked is
        // returned.
        if (c && c->componentName == className)
            return c;
    }
    return nullptr;
}

Component* Component::GetDependencyByName(std::string_view instanceName) const
{
    for (Component* c : dependencies)
    {
        if (c && c->name == instanceName)
            return c;
    }
    return nullptr;
}

BehaviorComponent::BehaviorComponent(GameObject* owner, std::string className)
    : Component(owner, std::move(className))
{
}

namespace
{
Component* ToComponent(rttr::variant& result)
{
    // rttr hands back an invalid variant when no registered constructor fits the arguments, and
    // that becomes null here.
    if (!result.is_valid())
        return nullptr;
    if (result.can_convert<Component*>())
    {
        bool ok = false;
        Component* c = result.convert<Component*>(&ok);
        return ok ? c : nullptr;
    }
    return nullptr;
}
}

namespace
{
std::unordered_map<std::string, ComponentMakers>& Makers()
{
    // Built on first use, so the table exists however early a class registers.
    static std::unordered_map<std::string, ComponentMakers> makers;
    return makers;
}
}

void AddComponentMakers(const std::string& className, ComponentMakers makers)
{
    auto& all = Makers();
    auto known = all.find(className);
    // Different makers under a known name replace the old ones in the same entry.
    if (known != all.end() && known->second.create == makers.create && known->second.clone == makers.clone)
        return;
    all[className] = makers;
}

const ComponentMakers* FindComponentMakers(const std::string& className)
{
    const auto& all = Makers();
    auto known = all.find(className);
    // Components keep this address in makers. It stays valid as the table grows, since
    // unordered_map does not move its elements when it rehashes.
    return known == all.end() ? nullptr : &known->second;
}

Component* CreateComponentByName(const std::string& className, GameObject* parent)
{
    if (const ComponentMakers* makers = FindComponentMakers(className))
    {
        Component* made = makers->create(parent);
        made->makers = makers;
        return made;
    }
    rttr::type type = rttr::type::get_by_name(className);
    if (!type.is_valid())
        return nullptr;
    rttr::variant result = type.create({parent});
    return ToComponent(result);
}

namespace
{
Component* CloneThrough(const ComponentMakers* makers, Component* prototype, GameObject* parent)
{
    Component* copy = makers->clone(prototype, parent);
    copy->makers = makers;
    return copy;
}
}

Component* CloneComponent(Component* prototype, GameObject* parent)
{
    // Made through its class's makers, a component is of the class its name was looked up for:
    // componentName never changes from that name (the clone constructors copy it from the
    // prototype, which is of the same class).
    if (prototype->makers)
        return CloneThrough(prototype->makers, prototype, parent);
    // Reached by components that came from reflection and so carry no makers; the table is still
    // tried before rttr.
    return CloneComponentByName(prototype->GetComponentName(), prototype, parent);
}

Component* CloneComponentByName(const std::string& className, Component* prototype, GameObject* parent)
{
    if (const ComponentMakers* makers = FindComponentMakers(className))
        return CloneThrough(makers, prototype, parent);
    rttr::type type = rttr::type::get_by_name(className);
    if (!type.is_valid())
        return nullptr;
    rttr::variant result = type.create({prototype, parent});
    return ToComponent(result);
}

void RegisterComponent()
{
    using namespace rttr;
    registration::class_<Component>("Component")
        .constructor<const Component&>()(policy::ctor::as_raw_ptr)
        .constructor<GameObject*, std::string>()(policy::ctor::as_raw_ptr)
        .property("componentName", &Component::componentName)
        .property("name", &Component::GetName, &Component::SetName)
        .method("GetComponentName", &Component::GetComponentName);
}
