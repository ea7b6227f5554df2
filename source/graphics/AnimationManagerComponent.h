#pragma once
#include <string>
#include <vector>

#include "core/Component.h"

class AnimationComponent;

// Plays one of its object's AnimationComponents, the current one: every frame it gives the
// object that animation's scale and steps it. Behaviours switch animations by instance name.
class AnimationManagerComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<AnimationManagerComponent>() finds it by it.
    static inline const std::string ClassName = "AnimationManagerComponent";

    explicit AnimationManagerComponent(GameObject* parent);
    AnimationManagerComponent(Component* prototype, GameObject* parent);
    ~AnimationManagerComponent() override = default;

    void Update(float dt) override;

    void AddAnimation(AnimationComponent* animation);
    void SetAnimation(const std::string& name, bool restart);
    std::string GetCurrentAnimation() const;
    void SetCurrentAnimation(std::string name);
    bool IsCurrentAnimationFinished() const;
    bool GetFlipAnimation() const { return flipAnimation; }
    void SetFlipAnimation(bool value);
    float GetScaleWholeAnimation() const { return scaleWholeAnimation; }
    void SetScaleWholeAnimation(float value) { scaleWholeAnimation = value; }
    AnimationComponent* GetCurrent() const { return current; }
    const std::vector<AnimationComponent*>& GetAnimations() const { return animations; }

    AnimationComponent* current = nullptr;
    std::vector<AnimationComponent*> animations;
    bool flipAnimation = true;
    float scaleWholeAnimation = 1.0f;
    std::string pendingCurrent;

    RTTR_ENABLE(Component)
};

void RegisterAnimationManagerComponent();
