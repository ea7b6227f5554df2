/*
 * Shows one heart of a row, where the whole row represents a pool and a heart fills in quarters.
 * Update finds the pool by name, lets FillState reduce its value to a state from 0 to 4 for this
 * heart, and uses that state to select a pair of texture corners. The corners are set in every
 * update, while the pop is triggered only when the state changes.
 */
#include "ui/HeartComponent.h"

#include <algorithm>
#include <cmath>

#include "behaviors/PoolComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "ui/UIPopComponent.h"

HeartComponent::HeartComponent(GameObject* parent) : Component(parent, ClassName)
{
    for (glm::vec2& corner : uv)
        corner = glm::vec2(0.0f);
}

// Delegating to the other constructor zeroes the corners first, so they are defined even if the
// prototype is of another type. The pool pointer is not copied; the copy finds its own.
HeartComponent::HeartComponent(Component* prototype, GameObject* parent) : HeartComponent(parent)
{
    if (auto* source = dynamic_cast<HeartComponent*>(prototype))
    {
        Component::operator=(*prototype);
        objectName = source->objectName;
        poolName = source->poolName;
        index = source->index;
        heartCount = source->heartCount;
        std::copy(std::begin(source->uv), std::end(source->uv), std::begin(uv));
    }
}

void HeartComponent::AddDependencies()
{
    AddDependency(SpriteComponent::ClassName);
    AddDependency(UIPopComponent::ClassName);
}

// For a pool from 0 to 100 holding 50 and a row of 3 hearts, 50 * 4 * 3 / 100 gives 6 filled
// quarters. Index 0 gets 6, clamped to 4, index 1 gets 2, and index 2 gets -2, clamped to 0.
// Indices count from zero.
int HeartComponent::FillState(float current, float minimum, float maximum, int heartCount, int index)
{
    // Without hearts or a range there is nothing to divide, so the heart counts as full; this also
    // avoids a division by zero.
    if (heartCount <= 0 || maximum == minimum)
        return 4;
    // The quarters filled in the whole row, a partly filled quarter counting as filled. The
    // product is formed before the division, so that an exact quarter does not round up.
    const double filled = std::ceil(static_cast<double>(current - minimum) * 4.0 * heartCount /
                                    static_cast<double>(maximum - minimum));
    const int state = static_cast<int>(filled) - 4 * index;
    return std::clamp(state, 0, 4);
}

void HeartComponent::Update(float dt)
{
    if (level.Changed())
        pool = nullptr;
    if (!pool)
    {
        Level* current = GetCurrentLevel();
        GameObject* owner = current ? current->FindObject(objectName) : nullptr;
        if (owner)
            pool = dynamic_cast<PoolComponent*>(owner->GetComponentByName(poolName));
        if (!pool)
            return;
    }
    const int state = FillState(pool->GetCurrent(), pool->GetMin(), pool->GetMax(), heartCount, index);
    if (auto* sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName)))
        sprite->SetUV(uv[state * 2], uv[state * 2 + 1]);
    if (state != shownState)
    {
        if (auto* pop = dynamic_cast<UIPopComponent*>(GetDependency(UIPopComponent::ClassName)))
            pop->TriggerPop();
        shownState = state;
    }
}

void RegisterHeartComponent()
{
    using namespace rttr;
    using C = HeartComponent;
    // The corner numbers follow the indexing in Update: U and V of state n are corners 2n and 2n +
    // 1, so V1 is corner 3.
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Object", &C::GetObject, &C::SetObject)
        .property("Pool Name", &C::GetPoolName, &C::SetPoolName)
        .property("Index", &C::GetIndex, &C::SetIndex)
        .property("HeartCount", &C::GetHeartCount, &C::SetHeartCount)
        .property("U0", &C::GetCorner<0>, &C::SetCorner<0>)
        .property("V0", &C::GetCorner<1>, &C::SetCorner<1>)
        .property("U1", &C::GetCorner<2>, &C::SetCorner<2>)
        .property("V1", &C::GetCorner<3>, &C::SetCorner<3>)
        .property("U2", &C::GetCorner<4>, &C::SetCorner<4>)
        .property("V2", &C::GetCorner<5>, &C::SetCorner<5>)
        .property("U3", &C::GetCorner<6>, &C::SetCorner<6>)
        .property("V3", &C::GetCorner<7>, &C::SetCorner<7>)
        .property("U4", &C::GetCorner<8>, &C::SetCorner<8>)
        .property("V4", &C::GetCorner<9>, &C::SetCorner<9>);
}
