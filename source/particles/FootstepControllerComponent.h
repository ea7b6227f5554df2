#pragma once
#include <string>

#include "core/Component.h"

class ObjectEmitterComponent;

// Switches an object emitter of the same object on when the object starts moving and off when it
// stops, and holds its angle window at 80 to 100 degrees: footstep dust rising behind a walker.
// The emitter is expected to emit on play and continuously (the controller starts as "moving").
class FootstepControllerComponent : public Component
{
public:
    static inline const std::string ClassName = "FootstepControllerComponent";
    explicit FootstepControllerComponent(GameObject* parent);
    // The copy for a clone: the moving flag, and the emitter linked again by name.
    FootstepControllerComponent(Component* prototype, GameObject* parent);
    ~FootstepControllerComponent() override;

    void Update(float dt) override;
    void AddDependencies() override;

    std::string GetEmitterName() const;
    void SetEmitterName(std::string instanceName);
    ObjectEmitterComponent* GetEmitter() const { return emitter; }

    ObjectEmitterComponent* emitter = nullptr;
    bool moving = true;

    RTTR_ENABLE(Component)
};

void RegisterFootstepControllerComponent();
