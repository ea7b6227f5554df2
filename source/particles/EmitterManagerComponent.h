#pragma once
#include <string>

#include "core/Component.h"

class ObjectEmitterComponent;

// Turns the angle window of an object emitter of the same object (named by its instance name)
// with the object's rotation, so that particles leave the object on the side it faces.
class EmitterManagerComponent : public Component
{
public:
    static inline const std::string ClassName = "EmitterManagerComponent";
    explicit EmitterManagerComponent(GameObject* parent);
    // The copy for a clone: the angles, and the emitter linked again by name on the new object.
    EmitterManagerComponent(Component* prototype, GameObject* parent);
    ~EmitterManagerComponent() override;

    void Update(float dt) override;
    void AddDependencies() override;

    // The linked emitter's instance name, "" when none is linked.
    std::string GetEmitterName() const;
    // Links the parent's component of that instance name when it is an object emitter; else none.
    void SetEmitterName(std::string instanceName);
    ObjectEmitterComponent* GetEmitter() const { return emitter; }

    ObjectEmitterComponent* emitter = nullptr;
    float maxRelativeAngle = 0.0f;
    float minRelativeAngle = 0.0f;

    RTTR_ENABLE(Component)
};

void RegisterEmitterManagerComponent();
