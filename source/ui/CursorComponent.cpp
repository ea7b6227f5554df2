/*
 * Keeps its object under the mouse by adding the mouse position to the camera's translation, and
 * swaps the sprite image when the level name changes. Update handles the level first, so the
 * reticle is chosen even when no camera exists; the positioning after it is skipped for that frame
 * if the camera or a transform is absent. Camera and mouse position come from FrameLookup, which
 * shares one search per input frame among its callers.
 */
#include "ui/CursorComponent.h"

#include "core/GameObjectFactory.h"
#include "ui/FrameLookup.h"
#include "core/Input.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"

namespace
{
void SetReticle(GameObject* object, const char* path)
{
    if (auto* sprite = object->Get<SpriteComponent>())
    {
        sprite->SetSpritePath(path);
        sprite->Init();
    }
}
}

CursorComponent::CursorComponent(GameObject* parent) : Component(parent, ClassName)
{
}

CursorComponent::CursorComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<CursorComponent*>(prototype))
    {
        Component::operator=(*prototype);
        // A copy takes over the handled name, so it does not set the reticle again for a level its
        // source has already dealt with.
        lastLevel = source->lastLevel;
    }
}

void CursorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void CursorComponent::Update(float dt)
{
    Level* level = levelWatch.Changed() ? GetCurrentLevel() : nullptr;
    if (level)
    {
        const std::string name = level->GetName();
        if (name != lastLevel)
        {
            if (name == "OrganicZone_A1")
                SetReticle(parent, "ArtAssets\\UI_MenusFonts\\UI_reticle_05.png");
            lastLevel = name;
            // "OrganicZone_A1" itself contains "Zone", so this test and the one above cannot both
            // set an image for the same name.
            if (name.find("Zone") == std::string::npos)
                SetReticle(parent, "ArtAssets\\UI_MenusFonts\\UI_reticle_01.png");
        }
    }
    GameObject* camera = FrameLookup::Find("CameraMain", true);
    if (!camera)
        return;
    auto* cameraTransform = camera->Get<TransformComponent>();
    auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (cameraTransform && own)
        own->SetTranslation(cameraTransform->GetTranslation() + FrameLookup::MousePosition());
}

void RegisterCursorComponent()
{
    using namespace rttr;
    // With as_raw_ptr rttr hands out a plain pointer instead of a shared_ptr, so whoever creates
    // the component through it has to manage its lifetime.
    ComponentClass<CursorComponent>(CursorComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
