#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"

class Level;
class PoolComponent;
class TransformComponent;

// Rewards a cleared room: once the current level holds no enemy and the player is alive, it
// waits "Spawn Delay Timer" seconds and makes an "Object to Spawn" at its own place, growing it
// from a tenth of its size, with an "Enemy_Dummy" that keeps the doors shut until the reward is
// taken. The level is scanned every 31 frames, the first time 101 frames after the first update.
class GemSpawnerComponent : public Component
{
public:
    static inline const std::string ClassName = "GemSpawnerComponent";
    explicit GemSpawnerComponent(GameObject* parent);
    GemSpawnerComponent(Component* prototype, GameObject* parent);
    ~GemSpawnerComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    std::string GetObjectToSpawn() const { return objectToSpawn; }
    void SetObjectToSpawn(std::string value) { objectToSpawn = std::move(value); }
    float GetSpawnDelay() const { return spawnDelay; }
    void SetSpawnDelay(float value) { spawnDelay = value; }

    GameObject* GetReward() const { return reward; }
    GameObject* GetDummy() const { return dummy; }
    bool IsSpawned() const { return spawned; }
    bool EnemiesPresent() const { return enemiesPresent; }

    GameObject* reward = nullptr;
    GameObject* dummy = nullptr;
    TransformComponent* rewardTransform = nullptr;
    TransformComponent* ownTransform = nullptr;
    PoolComponent* playerHealth = nullptr;
    std::string objectToSpawn;
    bool spawned = false;
    float spawnDelay = 0.0f;
    bool enemiesPresent = false;
    glm::vec2 fullScale{0.0f, 0.0f};
    bool scanned = false;
    int scanCountdown = 100;
    Level* home = nullptr;

    RTTR_ENABLE(Component)

private:
    // True when an enemy of the level is still about (a circle collider on an "Enemy" archetype
    // that is no bullet and no dummy).
    static bool EnemiesIn(Level* level);
    // Makes the dummy that holds the doors and the reward, small at first. False when there is
    // no reward to grow.
    bool Spawn(Level* level);
    // Drops the reward and the dummy once they were taken, marked for destruction or left the
    // level; a reward that went takes its dummy along.
    void ForgetGone();
    bool Holds(const GameObject* object) const;
};

void RegisterGemSpawnerComponent();
