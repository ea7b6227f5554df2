#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

class DodgeRollComponent;
class GunGemBehaviorComponent;
class InventoryComponent;
class PhysicsComponent;
class PlayerBehaviorComponent;
class SimpleAnimationComponent;
class SoundComponent;
class TransformComponent;

// The well: touching it makes its level the player's checkpoint and refills the player's health.
// With three fragments of a kind it plays the gem sequence: three orbs fly from the player to the
// well, circle a copy of the gun and are flung away, the copy flies back and the gun gets the
// Earth or the Fire gem; with the Normal fragments a final portal fades in instead and the game
// moves on to "WinScreen".
class WellBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "WellBehaviorComponent";
    explicit WellBehaviorComponent(GameObject* parent);
    WellBehaviorComponent(Component* prototype, GameObject* parent);
    ~WellBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    void PrepareOrbs();
    void UpdateSequence(float dt);

    bool IsPrepared() const { return prepared; }
    bool IsRunning() const { return running; }
    bool IsUsed() const { return used; }
    bool IsMerged() const { return merged; }
    bool IsReturning() const { return returning; }
    bool IsPortalShown() const { return portalShown; }
    int GetKind() const { return kind; }
    GameObject* GetOrb(int i) const { return orbs[i]; }
    GameObject* GetGunDummy() const { return gunDummy; }
    GameObject* GetEnemyDummy() const { return enemyDummy; }
    float GetWinCountdown() const { return winCountdown; }

    PlayerBehaviorComponent* playerBehaviour = nullptr;
    TransformComponent* playerTransform = nullptr;
    TransformComponent* wellTransform = nullptr;
    TransformComponent* gunTransform = nullptr;
    GameObject* gun = nullptr;
    GunGemBehaviorComponent* gunBehaviour = nullptr;
    InventoryComponent* inventory = nullptr;
    GameObject* enemyDummy = nullptr;
    GameObject* gunDummy = nullptr;
    SimpleAnimationComponent* gunDummyAnimation = nullptr;
    GameObject* orbs[3] = {nullptr, nullptr, nullptr};
    TransformComponent* orbTransforms[3] = {nullptr, nullptr, nullptr};
    TransformComponent* gunDummyTransform = nullptr;
    PhysicsComponent* orbPhysics[3] = {nullptr, nullptr, nullptr};
    SoundComponent* sound = nullptr;
    DodgeRollComponent* dodgeRoll = nullptr;
    glm::vec2 orbSteps[3] = {};
    glm::vec2 gunDummyStep{0.0f, 0.0f};
    int kind = 0;
    bool foundPlayer = false;
    bool prepared = false;
    bool running = false;
    bool circling = false;
    bool merged = false;
    bool returning = false;
    bool used = false;
    float phaseTimer = 2.0f;
    float returnTimer = 0.0f;
    float orbitFactor = 0.0f;
    bool portalShown = false;
    // The portal's "FadeBehaviorComponent", reached through the level services.
    Component* portalFade = nullptr;
    float winCountdown = 0.0f;
    // An archetype the well needs cannot be made: it stops trying.
    bool givenUp = false;

    RTTR_ENABLE(BehaviorComponent)

private:
    bool FindPlayer();
    GameObject* Make(const char* archetype);
    void GiveUp(const std::string& why);
    // The steps of the sequence, in the order they run.
    void StartSequence();
    void MoveTowardsWell(float dt, const glm::vec2& centre);
    bool UpdateCircling(const glm::vec2& centre);
    float PullOrbs(const glm::vec2& centre);
    void OpenPortal(const glm::vec2& centre);
    void ReleaseOrbs(const glm::vec2& centre);
    void HandBackGun();
};

void RegisterWellBehaviorComponent();
