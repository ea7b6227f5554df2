#include "editor/LevelEditorObjectSelectorBehavior.h"

#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "editor/SelectorBehaviorComponent.h"
#include "ui/MenuComponent.h"

LevelEditorObjectSelectorBehavior::LevelEditorObjectSelectorBehavior(GameObject* parent)
    : Component(parent, ClassName)
{
}

LevelEditorObjectSelectorBehavior::LevelEditorObjectSelectorBehavior(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    if (!dynamic_cast<LevelEditorObjectSelectorBehavior*>(prototype))
        return;
    Component::operator=(*prototype);
    this->parent = parent;
    // A copy follows nothing: every handle gets its own target.
}

void LevelEditorObjectSelectorBehavior::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(MenuComponent::ClassName);
}

void LevelEditorObjectSelectorBehavior::SetTarget(GameObject* object)
{
    target = object;
    if (auto* menu = dynamic_cast<MenuComponent*>(GetDependency(MenuComponent::ClassName)))
        menu->SetHalfSize(glm::vec2(100.0f, 100.0f));
    else if (auto* sibling = parent ? parent->Get<MenuComponent>() : nullptr)
        sibling->SetHalfSize(glm::vec2(100.0f, 100.0f));
}

void LevelEditorObjectSelectorBehavior::Update(float)
{
    if (!target)
        return;
    auto* menu = dynamic_cast<MenuComponent*>(GetDependency(MenuComponent::ClassName));
    auto* targetTransform = target->Get<TransformComponent>();
    auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (!targetTransform || target->IsLocked() || target->IsMarkedForDestroy())
        return;
    if (menu && menu->IsLeftClicked() && IsMouseTriggered(0))
    {
        if (GameObject* selectorObject = GameObjectFactory::FindObject("LevelEditorSelector"))
            if (auto* selector = selectorObject->Get<SelectorBehaviorComponent>())
                selector->SetSelected(target);
    }
    if (own)
        own->SetTranslationXY(targetTransform->GetTranslation().x, targetTransform->GetTranslation().y);
}

void RegisterLevelEditorObjectSelectorBehavior()
{
    using namespace rttr;
    registration::class_<LevelEditorObjectSelectorBehavior>(LevelEditorObjectSelectorBehavior::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
