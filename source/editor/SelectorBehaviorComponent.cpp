/*
 * Update reads the mouse, settles whether a drag is on, shifts the selected object by the mouse's
 * step and then puts the selector's own transform on it. The menu component reports the press that
 * starts a drag, and previousMouse carries the last position from frame to frame. Init has to find
 * the mouse first, or the first step would be measured from a stale point.
 */
#include "editor/SelectorBehaviorComponent.h"

#include "core/Input.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "ui/MenuComponent.h"

SelectorBehaviorComponent::SelectorBehaviorComponent(GameObject* parent) : Component(parent, ClassName)
{
}

SelectorBehaviorComponent::SelectorBehaviorComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    auto* source = dynamic_cast<SelectorBehaviorComponent*>(prototype);
    if (!source)
        return;
    Component::operator=(*prototype);
    // Set again after the base assignment, so the copy belongs to the new object whatever that
    // assignment left here.
    this->parent = parent;
    mouse = source->mouse;
    previousMouse = source->previousMouse;
    // A copy selects nothing.
}

void SelectorBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(MenuComponent::ClassName);
}

void SelectorBehaviorComponent::Init()
{
    mouse = previousMouse = GetMousePosition();
    selected = nullptr;
    dragging = false;
}

void SelectorBehaviorComponent::SetSelected(GameObject* object)
{
    // Another object needs a fresh press before it moves; selecting the same one again keeps its
    // drag going.
    if (object != selected)
        dragging = false;
    selected = object;
}

void SelectorBehaviorComponent::Update(float)
{
    auto* menu = dynamic_cast<MenuComponent*>(GetDependency(MenuComponent::ClassName));
    mouse = GetMousePosition();
    if (selected && selected->IsMarkedForDestroy())
        SetSelected(nullptr);
    if (selected)
    {
        // The drag starts with a press inside the selector's box and lasts while the button is
        // down; a press that Dear ImGui took (InputUpdate) counts as no press here.
        if (menu && menu->IsLeftClicked())
            dragging = true;
        if (!IsMouseDown(0))
            dragging = false;
        auto* target = selected->Get<TransformComponent>();
        if (target && dragging && !selected->IsLocked())
        {
            // Only the step since the last frame is added, so the object keeps its offset from the
            // cursor: a mouse going from (10, 4) to (13, 5) takes an object at (20, 20) to (23,
            // 21).
            const glm::vec2 moved = mouse - previousMouse;
            const glm::vec2 at = target->GetTranslation() + moved;
            target->SetTranslationXY(at.x, at.y);
        }
        auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
        // Comes after the move, so the selector does not trail by a frame; it follows a locked
        // object too.
        if (own && target)
            own->SetTranslationXY(target->GetTranslation().x, target->GetTranslation().y);
    }
    // Stored even with nothing selected, or the first dragged frame would jump by all the movement
    // since.
    previousMouse = mouse;
}

void RegisterSelectorBehaviorComponent()
{
    using namespace rttr;
    registration::class_<SelectorBehaviorComponent>(SelectorBehaviorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
