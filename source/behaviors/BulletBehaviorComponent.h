#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

class CircleColliderComponent;
class PhysicsComponent;
class SoundComponent;
class TransformComponent;

// The player's bullets (pooled particle objects of the gun's emitters) and the short-lived
// explosion objects of Earth bullets. A bullet flies for its lifetime; at its first contact with
// something that is not on its ignore list it plays its impact sound, puts an impact effect from
// the effect pools at its position and goes back to its pool. An Earth bullet explodes on impact
// and at the end of its flight. An explosion object lives two updates and then leaves the level.
class BulletBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "BulletBehaviorComponent";
    explicit BulletBehaviorComponent(GameObject* parent);
    BulletBehaviorComponent(Component* prototype, GameObject* parent);
    ~BulletBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    // Starts the flight: the lifetime runs from the full "Lifetime", velocity = direction * speed.
    void Fire(glm::vec2 direction);
    // The pool's restart of an explosion object: it lives its two updates again.
    void ClearRemovalFlag() { explosionArmed = false; }

    bool GetIsFire() const { return isFire; }
    void SetIsFire(bool value) { isFire = value; }
    bool GetIsEarth() const { return isEarth; }
    void SetIsEarth(bool value) { isEarth = value; }
    bool GetIsExplosion() const { return isExplosion; }
    void SetIsExplosion(bool value) { isExplosion = value; }
    float GetDamage() const { return damage; }
    void SetDamage(float value) { damage = value; }
    float GetSpeed() const { return speed; }
    // A negative speed is ignored.
    void SetSpeed(float value);
    float GetLifetime() const { return lifetime; }
    void SetLifetime(float value) { lifetime = value; }

    bool isEarth = false;
    bool isFire = false;
    bool isExplosion = false;
    bool explosionArmed = false;
    float damage = 0.0f;
    float speed = 0.0f;
    float lifetime = 0.0f;
    float lifeLeft = 0.0f;
    CircleColliderComponent* collider = nullptr;
    TransformComponent* transform = nullptr;
    PhysicsComponent* physics = nullptr;
    SoundComponent* sound = nullptr;

    RTTR_ENABLE(BehaviorComponent)

private:
    // The Earth bullet's blast: an "Explosion" effect and a "Player_Bullet_Explosion" in the
    // current level, both from the effect pools, at the bullet's position.
    void Explode();
    // Puts a pooled effect at the bullet's position; its light follows at once.
    GameObject* PlaceEffect(const char* effect);
    void Vanish();
};

void RegisterBulletBehaviorComponent();
