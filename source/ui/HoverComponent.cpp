/*
 * Turns the hover state reported by the MenuComponent into a looping animation with a sound, or a
 * still rest frame. Init has to run first, since it finds the components Update works with;
 * without the menu or the animation, Update does nothing. Update compares the present hover state
 * with wasHovered, so the loop and the sound start once for each entry.
 */
#include "ui/HoverComponent.h"

#include "audio/SoundComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"
#include "ui/MenuComponent.h"

namespace
{
// The loop's count of 28 leaves frame 29 out; at rest the count is 29, so that the rest frame lies
// within it.
constexpr int HoverFrames = 28;
constexpr int RestFrame = 29;
}

HoverComponent::HoverComponent(GameObject* parent) : Component(parent, ClassName)
{
}

HoverComponent::HoverComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    // The component pointers are not copied: they stay null until Init finds the copy's own.
    if (auto* source = dynamic_cast<HoverComponent*>(prototype))
    {
        Component::operator=(*prototype);
        hoverPath = source->hoverPath;
        hoverImage = source->hoverImage;
        wasHovered = source->wasHovered;
    }
}

void HoverComponent::AddDependencies()
{
    AddDependency(MenuComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(SimpleAnimationComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
}

void HoverComponent::SetHoverImage(const std::string& path)
{
    hoverPath = path;
    hoverImage = Texture(path, true);
}

void HoverComponent::Init()
{
    sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    menu = dynamic_cast<MenuComponent*>(GetDependency(MenuComponent::ClassName));
    animation = dynamic_cast<SimpleAnimationComponent*>(GetDependency(SimpleAnimationComponent::ClassName));
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    // Sound is optional; it is looked up last, so this return leaves the other pointers set.
    if (!sound)
        return;
    sound->AddSound("LeftClickSoundTag");
    sound->AddSound("RightClickSoundTag");
    sound->AddSound("MyHoverSFX");
    sound->LoadSounds();
}

void HoverComponent::Update(float dt)
{
    if (!menu || !animation)
        return;
    const bool hovered = menu->IsHovered();
    if (hovered && !wasHovered)
    {
        animation->SetFrameCount(HoverFrames);
        animation->SetLooping(true);
        animation->SetSingleFrame(false);
        if (sound)
            sound->PlaySound("MyHoverSFX");
        animation->Init();
        animation->ClearFinished();
    }
    else if (!hovered && !wasHovered)
    {
        // The update in which the cursor leaves takes neither branch and just clears wasHovered;
        // the rest frame is set from the next update on, and again on each one while the cursor
        // stays away.
        animation->SetLooping(false);
        animation->SetSingleFrame(true);
        animation->SetFrameCount(RestFrame);
        animation->SetCurrentFrame(RestFrame);
        animation->Init();
    }
    wasHovered = hovered;
}

void RegisterHoverComponent()
{
    using namespace rttr;
    ComponentClass<HoverComponent>(HoverComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Hover image Sprite Path", &HoverComponent::GetHoverImage, &HoverComponent::SetHoverImage)
        .method("Init", &HoverComponent::Init);
}
