#include "behaviors/ParticleEmission.h"

#include "core/Component.h"
#include "core/GameObject.h"

GameObject* EmitParticle(Component* emitter, glm::vec2 direction)
{
    return nullptr;
}

void DeactivateEmitterParticles(Component* emitter)
{
}

Component* FindEmitter(GameObject* object, const char* instanceName)
{
    Component* component = object ? object->GetComponentByName(instanceName) : nullptr;
    return component && component->GetComponentName() == "EmitterComponent" ? component : nullptr;
}
