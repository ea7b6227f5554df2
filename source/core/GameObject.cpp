#include "core/GameObject.h"

#include <algorithm>
#include <atomic>

#include "core/Component.h"
#include "core/GameObjectFactory.h"
#include "core/ObjectWatch.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"

GameObject::GameObject(std::string name, std::string state, bool uniqueName)
    : objName(name), archetypeName(std::move(name)), stateName(std::move(state))
{
    if (uniqueName)
        objName = GameObjectFactory::UniqueName(objName, false);
}

GameObject::GameObject(const GameObject* prototype, CloneKind kind)
{
    objName = prototype->objName;
    if (kind == CloneKind::Unique || kind == CloneKind::UniqueDeferred)
        objName = GameObjectFactory::UniqueName(objName, true);
    archetypeName = prototype->archetypeName;
    stateName = prototype->stateName;
    running = prototype->running;
    active = prototype->active;
    destroyRequested = prototype->destroyRequested;
    hasCollider = prototype->hasCollider;
    tile = prototype->tile;
    deferred = prototype->deferred;
    if (kind == CloneKind::UniqueDeferred || kind == CloneKind::SameNameDeferred)
        deferred = true;
    locked = false;
    components.reserve(prototype->components.size());
    for (Component* source : prototype->components)
    {
        if (!source)
            continue;
        Component* copy = CloneComponent(source, this);
        if (copy)
            AddComponent(copy);
        else
            ReportErrorOnce("Component class \"" + source->GetComponentName() +
                            "\" cannot be copied; clones of " + archetypeName + " lack it");
    }
}

GameObject* GameObject::CloneUnique(const GameObject* prototype)
{
    return new GameObject(prototype, CloneKind::Unique);
}

GameObject* GameObject::CloneUniqueDeferred(const GameObject* prototype)
{
    return new GameObject(prototype, CloneKind::UniqueDeferred);
}

GameObject* GameObject::CloneSameName(const GameObject* prototype)
{
    return new GameObject(prototype, CloneKind::SameName);
}

GameObject* GameObject::CloneSameNameDeferred(const GameObject* prototype)
{
    return new GameObject(prototype, CloneKind::SameNameDeferred);
}

GameObject::~GameObject()
{
    for (Component* c : components)
        delete c;
    components.clear();
    updateList.clear();
}

Component* GameObject::AddComponent(Component* component)
{
    component->AddDependencies();
    ResolveDependencies(component);
    components.push_back(component);
    ObjectWatch::Changed(this);
    return component;
}

bool GameObject::ResolveDependencies(Component* component)
{
    const std::vector<std::string>& names = component->GetDependencyNames();
    component->GetDependencies().reserve(component->GetDependencies().size() + names.size());
    // By position: what runs below touches other components' lists only, never this one's.
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string& dependency = names[i];
        Component* existing = GetComponent(dependency);
        if (existing)
        {
            component->LinkDependency(existing);
            continue;
        }
        Component* created = CreateComponentByName(dependency, this);
        if (!created)
        {
            ReportErrorOnce("Unknown component class \"" + dependency + "\" required by " +
                            component->GetComponentName() + " on " + archetypeName);
            continue;
        }
        created->AddDependencies();
        ResolveDependencies(created);
        components.push_back(created);
        component->LinkDependency(created);
    }
    return true;
}

void GameObject::BuildUpdateList()
{
    updateList = components;
}

void GameObject::InitComponents()
{
    size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i)
        components[i]->Init();
}

void GameObject::RemoveFirst(std::string_view key, bool byClass)
{
    auto matches = [&](Component* c) { return c && (byClass ? c->GetComponentName() == key : c->IsNamed(key)); };
    auto found = std::find_if(components.begin(), components.end(), matches);
    if (found != components.end())
        RemoveComponent(*found);
}

void GameObject::RemoveComponent(Component* component)
{
    auto found = std::find(components.begin(), components.end(), component);
    if (!component || found == components.end())
        return;
    for (size_t i = 0; i < updateList.size(); ++i)
    {
        if (updateList[i] == component)
        {
            updateList.erase(updateList.begin() + static_cast<long>(i));
            if (static_cast<int>(i) <= updateCursor)
                --updateCursor;
            break;
        }
    }
    components.erase(found);
    edits.properties.erase(component);
    // No sibling reaches it through its dependencies any more: a lookup of its class then finds
    // nothing, as for a sibling that was never there.
    for (Component* sibling : components)
    {
        if (!sibling)
            continue;
        std::vector<Component*>& links = sibling->GetDependencies();
        links.erase(std::remove(links.begin(), links.end(), component), links.end());
    }
    ObjectWatch::Changed(this);
    // The freed memory is handed back at the end of the frame, so a collision pass or an update
    // that still holds the pointer never reads freed memory.
    GameObjectFactory::DeferDelete(component);
}

void GameObject::RemoveComponent(std::string_view className)
{
    RemoveFirst(className, true);
}

void GameObject::RemoveComponentByName(std::string_view instanceName)
{
    RemoveFirst(instanceName, false);
}

Component* GameObject::GetComponent(std::string_view className) const
{
    for (Component* c : components)
    {
        if (c && c->GetComponentName() == className)
            return c;
    }
    return nullptr;
}

Component* GameObject::GetComponentByName(std::string_view instanceName) const
{
    for (Component* c : components)
    {
        if (c && c->IsNamed(instanceName))
            return c;
    }
    return nullptr;
}

void GameObject::Update(float dt)
{
    // The walk follows removals made by the components themselves (updateCursor is moved back
    // when an entry before it goes), so it never steps past the list or updates a removed entry.
    int saved = updateCursor;
    for (updateCursor = 0; updateCursor < static_cast<int>(updateList.size()); ++updateCursor)
    {
        if (!active)
            continue;
        Component* c = updateList[static_cast<size_t>(updateCursor)];
        if (running || c->UpdatesWhilePaused())
            c->Update(dt);
    }
    updateCursor = saved;
}

namespace
{
std::atomic<unsigned long> Renames{0};
}

unsigned long GameObject::RenameCount()
{
    return Renames.load(std::memory_order_relaxed);
}

void GameObject::SetName(std::string value)
{
    Renames.fetch_add(1, std::memory_order_relaxed);
    std::string old = std::move(objName);
    objName = std::move(value);
    // A deferred object is being built outside the world list (it joins the list with its
    // level, and only then stops being deferred): no name the world counts changes, and the
    // loading threads that name thousands of objects leave the world's lock to the frame.
    if (!deferred)
        GameObjectFactory::NoteRenamed(this, old);
}

void GameObject::SetHasCollider(bool value)
{
    hasCollider = value;
    ObjectWatch::Changed(this);
}

void GameObject::SetActive(bool value)
{
    active = value;
    ObjectWatch::Changed(this);
    for (Component* c : components)
    {
        if (c)
            c->OnObjectActiveChanged(value);
    }
}
