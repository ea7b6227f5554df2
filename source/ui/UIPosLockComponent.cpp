/*
 * Keeps an object at a fixed place on the screen by writing its transform's translation at each
 * update. The transform is declared as a dependency and looked up again on every use, and without
 * one both Init and Update do nothing.
 */
#include "ui/UIPosLockComponent.h"

#include "core/TransformComponent.h"

UIPosLockComponent::UIPosLockComponent(GameObject* parent) : Component(parent, ClassName)
{
}

UIPosLockComponent::UIPosLockComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<UIPosLockComponent*>(prototype))
    {
        Component::operator=(*prototype);
        lockPoint = source->lockPoint;
        offset = source->offset;
        scale = source->scale;
    }
}

void UIPosLockComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void UIPosLockComponent::Init()
{
    // The scale is written here alone, so a later SetScale shows only after another Init.
    if (auto* transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName)))
        transform->SetScale(scale);
}

// The origin is the screen's centre. Lock point (1, -1) with offset (-50, 20) gives x = 960 - 50 =
// 910 and y = -540 + 20 = -520.
void UIPosLockComponent::Update(float dt)
{
    // The fixed design space, not the window's size; no camera term.
    if (auto* transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName)))
        transform->SetTranslation({lockPoint.x * 1920.0f * 0.5f + offset.x, lockPoint.y * 1080.0f * 0.5f + offset.y});
}

void RegisterUIPosLockComponent()
{
    using namespace rttr;
    ComponentClass<UIPosLockComponent>(UIPosLockComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Lock Point", &UIPosLockComponent::GetLockPoint, &UIPosLockComponent::SetLockPoint)
        .property("Offset", &UIPosLockComponent::GetOffset, &UIPosLockComponent::SetOffset)
        .property("Scale", &UIPosLockComponent::GetScale, &UIPosLockComponent::SetScale);
}
