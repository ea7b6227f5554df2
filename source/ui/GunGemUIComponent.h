#pragma once
#include <string>
#include "core/Component.h"
#include "ui/LevelWatch.h"

class GunGemBehaviorComponent;
class SimpleAnimationComponent;
class SpriteComponent;

// The weapon display: the icon of the gun's current gem, drawn by which gems are unlocked, and
// the matching reticle on the "Cursor" object. Both are applied when the gem changes.
class GunGemUIComponent : public Component
{
public:
    static inline const std::string ClassName = "GunGemUIComponent";
    explicit GunGemUIComponent(GameObject* parent);
    GunGemUIComponent(Component* prototype, GameObject* parent);
    ~GunGemUIComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    int GetShownGem() const { return shownGem; }

    RTTR_ENABLE(Component)

private:
    void ApplyGem();

    GunGemBehaviorComponent* gun = nullptr;
    SimpleAnimationComponent* animation = nullptr;
    SpriteComponent* sprite = nullptr;
    SpriteComponent* cursorSprite = nullptr;
    bool earthUnlocked = false;
    bool fireUnlocked = false;
    int currentGem = 0;
    int shownGem = 0;
    LevelWatch level;
};

void RegisterGunGemUIComponent();
