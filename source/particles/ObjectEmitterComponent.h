#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "particles/Particle.h"

class TransformComponent;

// A self-contained emitter of pooled archetype objects, shaped by its own settings instead of
// effects: a point, an angle window or a circle, an emitter lifetime, a point to aim at, an
// offset, a starting speed and a force that pushes every live particle each frame. The G key
// switches every object emitter on or off. Found by its instance name ("Emitter",
// "GunFireParticles"); EmitterManagerComponent and FootstepControllerComponent steer it.
class ObjectEmitterComponent : public Component
{
public:
    static inline const std::string ClassName = "ObjectEmitterComponent";
    bool KeepsParticleObjects() const override { return true; }
    std::vector<GameObject*> ParticleObjects() override;
    void HandParticleObjectsToLevel() override { SetKeepParticles(true); }
    explicit ObjectEmitterComponent(GameObject* parent);
    ObjectEmitterComponent(Component* prototype, GameObject* parent);
    ~ObjectEmitterComponent() override;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    void EmitOne(const glm::vec2& direction);
    void Emit(const glm::vec2& position, const glm::vec2& direction);
    void ToggleEmitting();
    bool IsEmitting() const { return emitting; }

    // 0 to 10000; another count is refused with a message.
    void SetMaxParticles(int count);
    int GetMaxParticles() const { return maxParticles; }
    void SetObjectName(std::string name);
    std::string GetObjectName() const { return objectName; }
    void SetShape(int value);
    int GetShape() const { return shape; }
    void SetEmitContinuously(bool value);
    bool GetEmitContinuously() const { return emitContinuously; }
    void SetMaxParticleLifetime(float seconds);
    float GetMaxParticleLifetime() const { return maxParticleLifetime; }
    void SetEmitRate(float rate);
    float GetEmitRate() const { return emitRate; }
    // Stored times 100.
    void SetParticleSpeed(float value);
    float GetParticleSpeed() const { return particleSpeed / 100.0f; }
    void SetChangeSizeOverLifetime(bool value);
    bool GetChangeSizeOverLifetime() const { return changeSizeOverLifetime; }
    void SetStartSize(float value);
    float GetStartSize() const { return startSize; }
    void SetEndSize(float value);
    float GetEndSize() const { return endSize; }
    // Degrees; a min not below the max (and a max not above the min) is refused.
    void SetMinAngle(float degrees);
    float GetMinAngle() const { return minAngle * 57.29578f; }
    void SetMaxAngle(float degrees);
    float GetMaxAngle() const { return maxAngle * 57.29578f; }
    int GetTotalParticles() const { return 0; }

    // The component of parent with that instance name when it is an object emitter, else null.
    static ObjectEmitterComponent* FindByName(GameObject* parent, const std::string& instanceName);

    std::vector<Particle>& GetParticles() { return pool; }
    void SetKeepParticles(bool value) { keepParticles = value; }
    bool GetKeepParticles() const { return keepParticles; }
    float GetLifeTimer() const { return lifeTimer; }
    // Radians, as stored.
    float GetMinAngleRadians() const { return minAngle; }
    float GetMaxAngleRadians() const { return maxAngle; }

    bool emitOnPlay = false;
    bool rotateToDirection = false;
    bool constrainToAngle = false;
    bool emitTowardsPoint = false;
    bool applyForce = false;
    bool offsetEmitterOrigin = false;
    bool forceChangesDirection = false;
    bool emitFromEdge = false;
    glm::vec2 offset{0.0f, 0.0f};
    glm::vec2 point{0.0f, 0.0f};
    glm::vec2 forceDirection{0.0f, 0.0f};
    float emitterLifetime = 0.0f;
    float circleRadius = 0.0f;
    float forcePower = 0.0f;
    float maximumForce = 0.0f;

    RTTR_ENABLE(Component)

private:
    void RebuildPool(int count);
    void ApplySizes();
    void EmitByShape();

    std::vector<Particle> pool;
    size_t cursor = 0;
    TransformComponent* transform = nullptr;
    bool emitting = false;
    float lifeTimer = 0.0f;
    float accumulator = 0.0f;
    bool cursorReady = false;
    int shape = 0;
    bool emitContinuously = false;
    bool changeSizeOverLifetime = false;
    int maxParticles = 0;
    float maxParticleLifetime = 0.0f;
    float emitRate = 0.0f;
    float particleSpeed = 0.0f;
    float startSize = 0.0f;
    float endSize = 0.0f;
    float maxAngle = 0.0f;
    float minAngle = 0.0f;
    std::string objectName = DefaultParticleArchetype;
    bool keepParticles = false;
};

void RegisterObjectEmitterComponent();
