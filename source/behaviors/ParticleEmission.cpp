/*
 * Lets behaviours drive emitters through plain Component pointers: each function casts at run
 * time, so a null pointer or another kind of component yields null or no action.
 */
#include "behaviors/ParticleEmission.h"

#include "core/Component.h"
#include "core/GameObject.h"
#include "particles/EmitterComponent.h"

GameObject* EmitParticle(Component* emitter, glm::vec2 direction)
{
    auto* e = dynamic_cast<EmitterComponent*>(emitter);
    return e ? e->EmitOne(direction) : nullptr;
}

void DeactivateEmitterParticles(Component* emitter)
{
    if (auto* e = dynamic_cast<EmitterComponent*>(emitter))
        e->DeactivateAllParticles();
}

Component* FindEmitter(GameObject* object, const char* instanceName)
{
    Component* component = object ? object->GetComponentByName(instanceName) : nullptr;
    return dynamic_cast<EmitterComponent*>(component);
}
