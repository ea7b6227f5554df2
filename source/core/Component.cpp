#include "core/Component.h"

#include "core/GameObject.h"

Component::Component(GameObject* owner, std::string className)
    : componentName(std::move(className)), parent(owner)
{
    // Short-name rule: the class name up to "Component", made unique among the siblings
    // already added by replacing the last character with a counter.
    size_t p = componentName.find("Component");
    name = (p == std::string::npos) ? componentName : componentName.substr(0, p);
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

Component& Component::operator=(Component other)
{
    componentName = other.componentName;
    name = other.name;
    return *this;
}

void Component::AddDependency(const std::string& className)
{
    dependencyNames.push_back(className);
}

void Component::LinkDependency(Component* sibling)
{
    dependencies.push_back(sibling);
}

Component* Component::GetDependency(const std::string& className) const
{
    for (Component* c : dependencies)
    {
        if (c && c->componentName == className)
            return c;
    }
    return nullptr;
}

Component* Component::GetDependencyByName(const std::string& instanceName) const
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

Component* CreateComponentByName(const std::string& className, GameObject* parent)
{
    rttr::type type = rttr::type::get_by_name(className);
    if (!type.is_valid())
        return nullptr;
    rttr::variant result = type.create({parent});
    return ToComponent(result);
}

Component* CloneComponentByName(const std::string& className, Component* prototype, GameObject* parent)
{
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
