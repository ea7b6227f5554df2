/*
 * Declares a breakable component that reacts to collisions and keeps pointers to its object's
 * transform and sound.
 */
#pragma once
#include <string>
#include "core/Component.h"

class SoundComponent;
class TransformComponent;

// A rock: an Earth bullet or a player bullet's explosion breaks it.
class RockBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "RockBehaviorComponent";
    explicit RockBehaviorComponent(GameObject* parent);
    // A null prototype is accepted and gives a plain new component.
    RockBehaviorComponent(Component* prototype, GameObject* parent);
    ~RockBehaviorComponent() override = default;

    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    TransformComponent* transform = nullptr;
    // Set by Init and possibly still null afterwards, so test it before use.
    SoundComponent* sound = nullptr;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterRockBehaviorComponent();
