/*
 * Runs a timed fade by mapping the time since the start to the alpha of the sprite's tint, then
 * requests the next level. Each update handles a skip press first, then picks the phase from the
 * timer, and adds dt last, so the first update shows the state at time 0. The timer advances
 * without a sprite too.
 */
#include "ui/LogoScreenComponent.h"

#include <GLFW/glfw3.h>

#include "core/Input.h"
#include "graphics/SpriteComponent.h"
#include "levels/LevelManager.h"
#include "particles/InterpolateKeyframes.h"

LogoScreenComponent::LogoScreenComponent(GameObject* parent) : Component(parent, ClassName)
{
}

LogoScreenComponent::LogoScreenComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<LogoScreenComponent*>(prototype))
    {
        Component::operator=(*prototype);
        // The timer is not copied, so a copy starts its fade from the beginning.
        fadeIn = source->fadeIn;
        normal = source->normal;
        fadeOut = source->fadeOut;
        menuLevel = source->menuLevel;
        nextLevel = source->nextLevel;
        skippable = source->skippable;
    }
}

void LogoScreenComponent::AddDependencies()
{
    AddDependency(SpriteComponent::ClassName);
}

void LogoScreenComponent::Update(float dt)
{
    if (skippable)
    {
        const bool skip = IsKeyTriggered(GLFW_KEY_ENTER) || IsKeyTriggered(GLFW_KEY_SPACE) ||
                          IsKeyTriggered(GLFW_KEY_ESCAPE) || IsMouseTriggered(0) || IsMouseTriggered(1);
        if (skip)
            RequestLevelSwitch(menuLevel, 2);
    }

    auto* sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    const float t = timer;
    float alpha = 0.0f;
    // A phase of zero length fails its test, so its duration is never a divisor. With durations 1,
    // 2 and 1, a time of 3.5 is in the fade-out at (3.5 - 3) / 1 = 0.5 of its way.
    if (t < fadeIn)
        alpha = InterpolateKeyframes({0.0f, 1.0f}, t / fadeIn);
    else if (t < fadeIn + normal)
        alpha = 1.0f;
    else if (t < fadeIn + normal + fadeOut)
        alpha = InterpolateKeyframes({1.0f, 0.0f}, (t - (fadeIn + normal)) / fadeOut);
    else
    {
        // Starting over keeps the request from being repeated on every update until the switch
        // happens; with durations above zero, the next one comes after another full run.
        timer = 0.0f;
        RequestLevelSwitch(nextLevel, 2);
        return;
    }
    if (sprite)
    {
        glm::vec4 tint = sprite->GetTint();
        tint.a = alpha;
        sprite->SetTint(tint);
    }
    timer = t + dt;
}

void RegisterLogoScreenComponent()
{
    using namespace rttr;
    using C = LogoScreenComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Fade In Duration", &C::GetFadeInDuration, &C::SetFadeInDuration)
        .property("Normal Duration", &C::GetNormalDuration, &C::SetNormalDuration)
        .property("Fade Out Duration", &C::GetFadeOutDuration, &C::SetFadeOutDuration)
        .property("Menu Level", &C::GetMenuLevel, &C::SetMenuLevel)
        .property("Next Level", &C::GetNextLevel, &C::SetNextLevel)
        .property("Skippable?", &C::GetSkippable, &C::SetSkippable);
}
