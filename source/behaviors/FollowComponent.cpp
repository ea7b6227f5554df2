/*
 * Places its object at a set distance from a named target by writing the translation directly,
 * without a velocity. Update finds the target by name, confirms in each frame that it is still in
 * the world, and only then reads its transform. Init clears the target, so a clone looks for it
 * afresh.
 */
#include "behaviors/FollowComponent.h"

#include "behaviors/Direction.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"

FollowComponent::FollowComponent(GameObject* parent)
    : Component(parent, ClassName)
{
}

FollowComponent::FollowComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<FollowComponent*>(prototype))
    {
        followObjectName = source->followObjectName;
        followOffset = source->followOffset;
        followPointOffset = source->followPointOffset;
        targetFound = source->targetFound;
    }
}

void FollowComponent::Init()
{
    transform = parent->Get<TransformComponent>();
    targetFound = false;
    targetObject = nullptr;
    targetTransform = nullptr;
}

bool FollowComponent::TargetAlive() const
{
    GameObject* object = nullptr;
    for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
    {
        // Only the address is compared until a match turns up, since targetObject may already have
        // been freed and must not be read.
        if (object == targetObject)
            return !object->IsMarkedForDestroy();
    }
    return false;
}

void FollowComponent::Update(float)
{
    if (followObjectName.empty() || !transform)
        return;
    // A clone copies targetFound without the pointer, so the flag alone does not prove that there
    // is a target.
    if (!targetFound || !targetObject)
    {
        // Not there yet: looked up again next frame.
        targetObject = GameObjectFactory::FindObject(followObjectName);
        targetTransform = targetObject ? targetObject->Get<TransformComponent>() : nullptr;
        if (!targetTransform)
        {
            targetObject = nullptr;
            return;
        }
        targetFound = true;
    }
    if (!TargetAlive())
    {
        // The followed object is gone: never read it again, and let the object go its own way.
        targetObject = nullptr;
        targetTransform = nullptr;
        // Makes Follows() false, which is the signal EnemyModuleBehaviorComponent waits for before
        // it moves by itself.
        followObjectName.clear();
        return;
    }
    const glm::vec2 own = transform->GetTranslation();
    const glm::vec2 goal = targetTransform->GetTranslation() + followPointOffset;
    const glm::vec2 d = goal - own;
    // own + d is the goal. With own (0, 0), goal (10, 0) and followOffset 3 the result is (7, 0);
    // from (9, 0) it is (7, 0) too, so an object that is too near is pushed back.
    transform->SetTranslation(own + d - Direction(d) * followOffset);
}

void RegisterFollowComponent()
{
    using namespace rttr;
    ComponentClass<FollowComponent>(FollowComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Follow Object Name", &FollowComponent::GetFollowObjectName, &FollowComponent::SetFollowObjectName)
        .property("Follow Offset", &FollowComponent::GetFollowOffset, &FollowComponent::SetFollowOffset)
        .property("Follow Point Offset", &FollowComponent::GetFollowPointOffset, &FollowComponent::SetFollowPointOffset);
}
