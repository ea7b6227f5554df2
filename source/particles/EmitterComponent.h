#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "particles/EmitterType.h"
#include "particles/Particle.h"

class ParticleEffect;
class PhysicsComponent;
class TransformComponent;

// A pool of particles cloned from one archetype, emitted from the object's position and shaped
// by reflected effects. "Continuous" emits "Emit Rate" particles per second, "Burst" the whole
// pool whenever its first particle is idle, "Control" only when other code calls EmitOne,
// EmitAll or EmitCount (bullets, sparks, explosions).
//
// Particles are never made during play: the setters build the pool, emission reuses it. After
// the first search for an idle particle the pool is used as a ring: a particle still alive when
// its turn comes is moved back and reshaped but keeps its remaining life.
//
// Effects are not owned: a clone shares its prototype's effect objects.
class EmitterComponent : public Component
{
public:
    static inline const std::string ClassName = "EmitterComponent";
    explicit EmitterComponent(GameObject* parent);
    EmitterComponent(Component* prototype, GameObject* parent);
    ~EmitterComponent() override;

    void Update(float dt) override;
    void Init() override;
    void ShowEditor() override;
    void AddDependencies() override;
    // A prototype read on a loading thread built its pool outside the world list: those
    // particle objects belong to nobody else and go with the prototype's emitter.
    void OnObjectBecamePrototype() override;

    // One emission at the object's position; the particle's object, or null when none was free.
    GameObject* EmitOne(const glm::vec2& direction);
    void EmitAll();
    void EmitCount(int count);
    GameObject* Emit(const glm::vec2& position, const glm::vec2& direction);

    // The effect of that class name this emitter already files, else a new one made by
    // reflection and filed by its on-emit flag. Throws GameError("Registration for " +
    // name + " is missing the register wrapper call.") when no such effect class exists.
    ParticleEffect* AddEffect(const std::string& className);
    // Files effect; a second effect of a name already filed is freed and the filed one returned.
    ParticleEffect* InsertEffect(ParticleEffect* effect);
    void RemoveOnEmitEffect(const std::string& effectName);
    void RemoveUpdateEffect(const std::string& effectName);

    // 0 to 10000; another count is refused with a message.
    void SetMaxParticles(int count);
    int GetMaxParticles() const { return maxParticles; }
    void SetParticleObject(std::string archetype);
    std::string GetParticleObject() const { return particleObject; }
    void SetMaxParticleLifetime(float seconds);
    float GetMaxParticleLifetime() const { return maxParticleLifetime; }
    // Negative rates are ignored.
    void SetEmitRate(float rate);
    float GetEmitRate() const { return emitRate; }
    float GetAccumulator() const { return accumulator; }
    void SetEmitterType(EmitterType type) { emitterType = type; }
    EmitterType GetEmitterType() const { return emitterType; }
    void SetEmitOnPlay(bool value) { emitOnPlay = value; }
    void SetEmitContinuously(bool value) { emitContinuously = value; }

    std::vector<Particle>& GetParticles() { return pool; }
    const std::vector<PhysicsComponent*>& GetPhysicsCache() const { return physicsCache; }
    const std::vector<TransformComponent*>& GetTransformCache() const { return transformCache; }
    void DeactivateAllParticles();
    // The particle objects leave the render lists and the world list; nothing is deleted.
    void ReleaseParticles();
    // Set by a level that deletes the particle objects itself.
    void SetKeepParticles(bool value) { keepParticles = value; }
    bool GetKeepParticles() const { return keepParticles; }

    std::vector<ParticleEffect*> updateEffects;
    std::vector<ParticleEffect*> onEmitEffects;
    // Particles per second; the editor's rate field writes it directly, negative values included
    // (nothing is emitted then).
    float emitRate = 0.0f;
    // Lets the emitter emit while its object is not running (the editor's "Toggle Emit").
    bool editorEmitToggle = false;

    RTTR_ENABLE(Component)

private:
    void RebuildPool(int count);

    std::vector<Particle> pool;
    size_t cursor = 0;
    TransformComponent* transform = nullptr;
    float accumulator = 0.0f;
    bool cursorReady = false;
    EmitterType emitterType = EmitterType::Continuous;
    bool emitOnPlay = false;
    bool emitContinuously = false;
    int maxParticles = 0;
    float maxParticleLifetime = 0.0f;
    std::string particleObject = DefaultParticleArchetype;
    std::vector<TransformComponent*> transformCache;
    std::vector<PhysicsComponent*> physicsCache;
    bool keepParticles = false;
    std::vector<GameObject*> ownParticleObjects; // see OnObjectBecamePrototype
};

// Registers the enumeration "Emitter Type" and "EmitterComponent" with its method "AddEffect".
void RegisterEmitterComponent();
