#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"

class CollisionListComponent;
class SoundComponent;
class SpriteComponent;

// A pot: the first bullet or projectile that touches it breaks it. With "Drop Chance" it leaves
// one object picked by weight from "Names and Chances"; it is heard, bursts its emitter, turns
// invisible and stops colliding, but stays in the level.
class BreakableBehaviorComponent : public BehaviorComponent
{
public:
    static inline const std::string ClassName = "BreakableBehaviorComponent";
    using Entry = std::pair<std::string, unsigned int>;

    explicit BreakableBehaviorComponent(GameObject* parent);
    BreakableBehaviorComponent(Component* prototype, GameObject* parent);
    ~BreakableBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void ShowEditor() override;
    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    // The entry a draw d in [0, total weight) takes; -1 when the weights add up to 0.
    static int PickEntry(const std::vector<Entry>& entries, unsigned int draw);

    float GetDropChance() const { return dropChance; }
    void SetDropChance(float value) { dropChance = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
    int GetDroppableCount() const { return droppableCount; }
    void SetDroppableCount(int value) { droppableCount = value < 0 ? 0 : value; }
    std::vector<Entry> GetNamesAndChances() const { return namesAndChances; }
    void SetNamesAndChances(std::vector<Entry> value) { namesAndChances = std::move(value); }
    bool IsBroken() const { return broken; }

    float dropChance = 0.0f;
    int droppableCount = 0;
    std::vector<Entry> namesAndChances;
    SoundComponent* sound = nullptr;
    CollisionListComponent* collisionList = nullptr;
    SpriteComponent* sprite = nullptr;
    bool broken = false;

    RTTR_ENABLE(BehaviorComponent)

private:
    void Drop();
};

void RegisterBreakableBehaviorComponent();
