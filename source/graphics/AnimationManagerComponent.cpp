/*
 * Holds the object's animations as a list of pointers and steps the current one each frame.
 * Animations add themselves through AddAnimation, while a name may be chosen before its animation
 * exists; pendingCurrent keeps that name until a match joins. Switching stops and rewinds the old
 * animation before the new one plays, so that at a later return it starts from frame 0.
 */
#include "graphics/AnimationManagerComponent.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationComponent.h"

AnimationManagerComponent::AnimationManagerComponent(GameObject* parent)
    : Component(parent, ClassName)
{
}

AnimationManagerComponent::AnimationManagerComponent(Component* prototypeComponent, GameObject* parent)
    : Component(parent, ClassName)
{
    auto* prototype = static_cast<AnimationManagerComponent*>(prototypeComponent);
    Component::operator=(*prototype);
    flipAnimation = prototype->flipAnimation;
    scaleWholeAnimation = prototype->scaleWholeAnimation;
    // The clone's animations are copied after it and join it one by one; the prototype's
    // current one becomes current again when it joins.
    pendingCurrent = prototype->GetCurrentAnimation();
}

void AnimationManagerComponent::AddAnimation(AnimationComponent* animation)
{
    // Init runs more than once per animation; one entry each is enough for first-match lookups.
    if (animation && std::find(animations.begin(), animations.end(), animation) == animations.end())
        animations.push_back(animation);
    // Stands apart from the list test, so an animation already listed can still become current
    // when Init offers it again under the awaited name.
    if (animation && !current && !pendingCurrent.empty() && animation->GetName() == pendingCurrent)
    {
        pendingCurrent.clear();
        current = animation;
        current->SetPlaying(true);
    }
}

void AnimationManagerComponent::Update(float dt)
{
    if (!current)
        return;
    glm::vec2 s = current->GetScale();
    // A scale of (0, 0), the animation's default, counts as unset and becomes (1, 1); otherwise
    // the object would shrink to nothing. With just one zero, as in (0, 2), it is used as it is.
    if (s.x == 0.0f && s.y == 0.0f)
        s = glm::vec2(1.0f, 1.0f);
    if (parent)
    {
        if (auto* transform = parent->Get<TransformComponent>())
            transform->SetScale(s);
    }
    // Set every frame, so stopping the current animation from outside does not last. A one-shot at
    // its end is stopped again by StepAnimation, and its finished flag stays set.
    current->SetPlaying(true);
    current->StepAnimation(dt);
}

void AnimationManagerComponent::SetAnimation(const std::string& name, bool restart)
{
    // Without restart, asking for the animation already current changes nothing, so a behaviour
    // can ask every frame and not hold it at frame 0.
    if (current && current->GetName() == name)
    {
        if (!restart)
            return;
        current->SetCurrentFrame(0);
        current->SetPlaying(true);
    }
    // The first animation of that name wins; when none matches, the current one simply carries on.
    for (AnimationComponent* animation : animations)
    {
        if (animation->GetName() != name)
            continue;
        if (current)
        {
            current->SetPlaying(false);
            current->SetCurrentFrame(0);
        }
        current = animation;
        current->SetPlaying(true);
        return;
    }
}

std::string AnimationManagerComponent::GetCurrentAnimation() const
{
    // The awaited name is reported while nothing is current, so a copy made from a prototype whose
    // animation never joined still learns which one to start.
    return current ? current->GetName() : pendingCurrent;
}

void AnimationManagerComponent::SetCurrentAnimation(std::string name)
{
    if (current)
    {
        current->SetPlaying(false);
        current->SetCurrentFrame(0);
    }
    SetAnimation(name, false);
    // Read from a file before the animations have joined: current once that one joins.
    if (!current && !name.empty())
        pendingCurrent = name;
}

bool AnimationManagerComponent::IsCurrentAnimationFinished() const
{
    return current && current->IsFinished();
}

void AnimationManagerComponent::SetFlipAnimation(bool value)
{
    flipAnimation = value;
    if (current)
        current->ToggleFlip();
}

void RegisterAnimationManagerComponent()
{
    using namespace rttr;
    ComponentClass<AnimationManagerComponent>(AnimationManagerComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Current Animation", &AnimationManagerComponent::GetCurrentAnimation,
                  &AnimationManagerComponent::SetCurrentAnimation)
        .property("Flip Animation", &AnimationManagerComponent::GetFlipAnimation, &AnimationManagerComponent::SetFlipAnimation)
        .property("Scale Whole Animation", &AnimationManagerComponent::GetScaleWholeAnimation,
                  &AnimationManagerComponent::SetScaleWholeAnimation);
}
