#pragma once
#include <string>

#include <rttr/type>

class EmitterComponent;
class GameObject;
class Particle;

// Base of the reflected effects that shape an emitter's particles. name is the effect's class
// name, the key by which an emitter finds it and by which files store it; the on-emit flag
// chooses the emitter list it is filed in ("On Emit Effects" when set, else "Update Effects").
class ParticleEffect
{
public:
    ParticleEffect(EmitterComponent* owner, std::string effectName, bool onEmitEffect)
        : emitter(owner), name(std::move(effectName)), onEmit(onEmitEffect)
    {
    }
    virtual ~ParticleEffect() = default;

    // Shapes a particle at the moment it is emitted.
    virtual void OnEmit(GameObject* particle) {}
    // Changes a live particle every frame; index is its place in the emitter's pool.
    virtual void UpdateParticle(float dt, Particle& particle, int index) {}
    // The effect's own level-editor widgets.
    virtual void ShowEditor() {}

    const std::string& GetComponentName() const { return name; }

    EmitterComponent* emitter = nullptr;
    std::string name;
    bool onEmit = true;

    RTTR_ENABLE()
};

// Registers "ParticleEffect": the read-only property "name" (first in every effect's reflection
// order, so every effect object in a file begins with it) and the method "GetComponentName".
void RegisterParticleEffect();
