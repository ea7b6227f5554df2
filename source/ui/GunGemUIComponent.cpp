/*
 * Mirrors the gun's selected gem in an icon on its own object and in the image of the cursor's
 * sprite. Update copies gem and lock state from the gun, compares the gem with the one last
 * applied, and calls ApplyGem on a difference. ApplyGem reads only the copied fields and the
 * sprite pointers, so these must be refreshed before it runs.
 */
#include "ui/GunGemUIComponent.h"

#include "behaviors/GunGemBehaviorComponent.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "graphics/SpriteComponent.h"
#include "ui/FrameLookup.h"

namespace
{
// CursorComponent sets this same image on "OrganicZone_A1", so a change of the path has to be made
// in both places.
const char* const NormalReticle = "ArtAssets\\UI_MenusFonts\\UI_reticle_05.png";
const char* const EarthReticle = "ArtAssets\\UI_MenusFonts\\UI_reticle_06.png";
const char* const FireReticle = "ArtAssets\\UI_MenusFonts\\UI_reticle_07.png";
}

GunGemUIComponent::GunGemUIComponent(GameObject* parent) : Component(parent, ClassName)
{
}

GunGemUIComponent::GunGemUIComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<GunGemUIComponent*>(prototype))
    {
        Component::operator=(*prototype);
        earthUnlocked = source->earthUnlocked;
        fireUnlocked = source->fireUnlocked;
        currentGem = source->currentGem;
    }
    // No gem has the number 3: a copy applies icon and reticle in its first update.
    shownGem = 3;
}

void GunGemUIComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void GunGemUIComponent::Init()
{
    gun = nullptr;
    // The icon can be carried by a sprite, an animation or both; ApplyGem checks each pointer
    // separately.
    sprite = parent->Get<SpriteComponent>();
    animation = parent->Get<SimpleAnimationComponent>();
}

void GunGemUIComponent::Update(float dt)
{
    // The gun belongs to a level: one that is no longer current may be freed.
    if (level.Changed())
        gun = nullptr;
    if (!gun)
    {
        if (GameObject* gunObject = FrameLookup::Find("GunGem"))
            gun = gunObject->Get<GunGemBehaviorComponent>();
    }
    GameObject* cursor = FrameLookup::Find("Cursor");
    // The cursor's sprite is fetched anew in every update, so no pointer to a cursor that has
    // since been freed is used.
    cursorSprite = cursor ? cursor->Get<SpriteComponent>() : nullptr;
    // Without a gun the last known values stay. A copy therefore still applies the gem it took
    // from its source.
    if (gun)
    {
        currentGem = gun->GetCurrentGem();
        earthUnlocked = !gun->IsEarthLocked();
        fireUnlocked = !gun->IsFireLocked();
    }
    // Only the gem number is compared, so an unlock alone does not redraw the icon; the new lock
    // state shows with the next gem change.
    if (currentGem != shownGem)
        ApplyGem();
    shownGem = currentGem;
}

void GunGemUIComponent::ApplyGem()
{
    const char* icon = nullptr;
    const char* reticle = nullptr;
    switch (currentGem)
    {
    case 0:
        reticle = NormalReticle;
        // Fire is tested before earth, so with fire unlocked the state of earth makes no
        // difference to this icon.
        if (fireUnlocked)
            icon = "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_nefWeaponIconglow.png";
        else if (earthUnlocked)
            icon = "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_neuWeaponIconglow.png";
        else
            icon = "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Normal\\UI_nuuWeaponIconglow.png";
        break;
    case 1:
        reticle = EarthReticle;
        icon = fireUnlocked ? "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Earth\\UI_enfWeaponIconglow.png"
                            : "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Earth\\UI_enuWeaponIconglow.png";
        break;
    case 2:
        reticle = FireReticle;
        icon = "ArtAssets\\UI_General\\UI_weapon Icons\\Main_Fire\\UI_fneWeaponIconglow.png";
        break;
    default:
        // Icon and reticle are still null here, and leaving now keeps null paths from reaching the
        // sprites. It also means an unknown gem number leaves the current images in place.
        return;
    }
    if (sprite)
    {
        sprite->SetSpritePath(icon);
        sprite->Reinit();
    }
    if (animation)
    {
        animation->SetSpriteSheetPath(icon);
        animation->Init();
    }
    if (cursorSprite)
    {
        cursorSprite->SetSpritePath(reticle);
        if (currentGem == 2)
            cursorSprite->Reinit();
        else
            cursorSprite->Init();
    }
}

void RegisterGunGemUIComponent()
{
    using namespace rttr;
    ComponentClass<GunGemUIComponent>(GunGemUIComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
