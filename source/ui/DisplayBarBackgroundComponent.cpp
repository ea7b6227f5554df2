/*
 * Places its own transform at another object's translation plus an offset, update after update.
 * The followed transform is kept as an unowned pointer between updates, and a null pointer is the
 * signal to search again. Setting the name and changing the level both reset it, so the search in
 * Update is the one place that fills it.
 */
#include "ui/DisplayBarBackgroundComponent.h"

#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"

DisplayBarBackgroundComponent::DisplayBarBackgroundComponent(GameObject* parent)
    : Component(parent, ClassName)
{
}

DisplayBarBackgroundComponent::DisplayBarBackgroundComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<DisplayBarBackgroundComponent*>(prototype))
    {
        Component::operator=(*prototype);
        // Going through the setter leaves the copy's pointer null, so the copy does its own
        // search.
        SetLockedObject(source->lockedName);
        offset = source->offset;
    }
}

void DisplayBarBackgroundComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void DisplayBarBackgroundComponent::SetLockedObject(const std::string& value)
{
    lockedName = value;
    locked = nullptr;
}

void DisplayBarBackgroundComponent::Update(float dt)
{
    // This has to come before the pointer is used, since the followed object may have gone with
    // its level.
    if (level.Changed())
        locked = nullptr;
    if (!locked && !lockedName.empty())
    {
        if (GameObject* followed = GameObjectFactory::FindObjectByArchetype(lockedName))
            locked = followed->Get<TransformComponent>();
    }
    auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    // A target at (10, 5) with offset (2, -1) puts this object at (12, 4).
    if (locked && own)
        own->SetTranslation(locked->GetTranslation() + offset);
}

void RegisterDisplayBarBackgroundComponent()
{
    using namespace rttr;
    using C = DisplayBarBackgroundComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Locked Object", &C::GetLockedObject, &C::SetLockedObject)
        .property("Offset", &C::GetOffset, &C::SetOffset);
}
