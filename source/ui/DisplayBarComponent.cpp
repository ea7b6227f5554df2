/*
 * Turns the fill of a pool into the scale of its own transform, measured against a background
 * object. Update first drops pointers from a previous level, then finds background and pool by
 * name, and computes scale and position only once both are there. The two pointers are kept until
 * the level changes, so the name searches stop after they succeed.
 */
#include "ui/DisplayBarComponent.h"

#include "behaviors/PoolComponent.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"

DisplayBarComponent::DisplayBarComponent(GameObject* parent) : Component(parent, ClassName)
{
}

// Only the settings are copied. The background and pool pointers stay null, so the copy looks both
// up in its first updates.
DisplayBarComponent::DisplayBarComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<DisplayBarComponent*>(prototype))
    {
        Component::operator=(*prototype);
        poolName = source->poolName;
        objectName = source->objectName;
        backgroundName = source->backgroundName;
        disappearOnDeath = source->disappearOnDeath;
        size = source->size;
        offset = source->offset;
    }
}

void DisplayBarComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void DisplayBarComponent::Update(float dt)
{
    // What was found in a level that is no longer current may be freed with it.
    if (level.Changed())
    {
        background = nullptr;
        pool = nullptr;
    }
    Level* current = GetCurrentLevel();
    if (!current)
        return;
    if (!background)
        background = current->FindObject(backgroundName);
    // The owner may exist before its pool can be found, or the reverse may hold for the
    // background; whichever is found first is kept while the other is searched again in the next
    // update.
    if (!pool)
    {
        if (GameObject* owner = current->FindObject(objectName))
            pool = dynamic_cast<PoolComponent*>(owner->GetComponentByName(poolName));
        if (!pool)
            return;
    }
    if (!background)
        return;

    auto* own = parent->Get<TransformComponent>();
    auto* back = background->Get<TransformComponent>();
    if (!own || !back)
        return;
    const glm::vec2 backScale = back->GetScale();
    const glm::vec2 backPosition = back->GetTranslation();
    // A pool without a range is shown full and never counts as empty.
    const float range = pool->GetMax() - pool->GetMin();
    // For a pool from 0 to 200 holding 50 the ratio is 0.25; with a background scale of 400 and a
    // size of 0.5 in x, the bar gets a scale of 50 in x. The height does not depend on the ratio.
    const float ratio = range != 0.0f ? (pool->GetCurrent() - pool->GetMin()) / range : 1.0f;
    own->SetScale({ratio * backScale.x * size.x, backScale.y * size.y});
    own->SetTranslation({backPosition.x + offset.x, backPosition.y + offset.y});
    // Comparing with exactly zero works because a current value equal to the minimum gives a
    // numerator of exactly zero.
    if (disappearOnDeath && ratio == 0.0f)
    {
        parent->MarkForDestroy();
        background->MarkForDestroy();
    }
}

void RegisterDisplayBarComponent()
{
    using namespace rttr;
    using C = DisplayBarComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Size", &C::GetSize, &C::SetSize)
        .property("Offset", &C::GetOffset, &C::SetOffset)
        .property("Object", &C::GetObject, &C::SetObject)
        .property("Pool Name", &C::GetPoolName, &C::SetPoolName)
        .property("Background", &C::GetBackground, &C::SetBackground)
        .property("Disappear On Death?", &C::GetDisappearOnDeath, &C::SetDisappearOnDeath);
}
