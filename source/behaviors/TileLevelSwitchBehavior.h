#pragma once
#include <string>

#include "core/Component.h"
#include "levels/LevelExit.h"

// The behaviour of level-exit tiles: when the player ("Player") touches the tile's trigger, the
// game switches to "Level Name" and the player enters the next room on the opposite side, which
// is read from the tile's own position in the room. Level files store the name per instance, and
// a level read in the background preloads the levels its exits lead to.
class TileLevelSwitchBehavior : public BehaviorComponent, public LevelExit
{
public:
    // The class name it is registered and stored under; GameObject::Get<TileLevelSwitchBehavior>() finds it by it.
    static inline const std::string ClassName = "TileLevelSwitchBehavior";

    explicit TileLevelSwitchBehavior(GameObject* parent);
    TileLevelSwitchBehavior(Component* prototype, GameObject* parent);
    ~TileLevelSwitchBehavior() override = default;

    void AddDependencies() override;
    void OnCollision(GameObject* other) override;

    // The side the player leaves by for a tile at this position (0 left, 1 right, 3 bottom,
    // 2 top; x is tested first), or -1 for a tile inside the room.
    static int ExitSide(float x, float y);

    std::string levelName;

    RTTR_ENABLE(BehaviorComponent)
};

void RegisterTileLevelSwitchBehavior();
