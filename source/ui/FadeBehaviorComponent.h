#pragma once
#include "core/Component.h"
#include "levels/ScreenFade.h"

class SpriteComponent;
class TransformComponent;

// Raises or lowers the alpha of its object's sprite tint by a fixed step per update. The screen
// fade (the object "Fade") covers the screen with it during level switches and after the
// player's death. Fade-out raises the alpha, fade-in lowers it; callers start one and poll
// IsIdle.
class FadeBehaviorComponent : public BehaviorComponent, public ScreenFade
{
public:
    // The class name it is registered and stored under; GameObject::Get<FadeBehaviorComponent>() finds it by it.
    static inline const std::string ClassName = "FadeBehaviorComponent";

    explicit FadeBehaviorComponent(GameObject* parent);
    FadeBehaviorComponent(Component* prototype, GameObject* parent);
    ~FadeBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override {}

    void StartFadeOut(float value) override;
    void StartFadeIn(float value);
    bool IsIdle() const override { return !raising && !lowering; }

    bool IsRaising() const { return raising; }
    bool IsLowering() const { return lowering; }
    float GetStep() const { return step; }

    RTTR_ENABLE(BehaviorComponent)

private:
    TransformComponent* transform = nullptr;
    SpriteComponent* sprite = nullptr;
    bool raising = false;
    bool lowering = false;
    float step = 0.0f;
};

void RegisterFadeBehaviorComponent();
