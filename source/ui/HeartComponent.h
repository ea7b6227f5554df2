#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "ui/LevelWatch.h"

class PoolComponent;

// One heart of a row that shows a pool (normally the player's "Health") in quarter hearts: the
// heart "Index" of "HeartCount" picks the texture rectangle (U s, V s) of its fill state s (0
// empty to 4 full) and pops when that state changes.
class HeartComponent : public Component
{
public:
    static inline const std::string ClassName = "HeartComponent";
    explicit HeartComponent(GameObject* parent);
    HeartComponent(Component* prototype, GameObject* parent);
    ~HeartComponent() override = default;

    void Update(float dt) override;
    void AddDependencies() override;

    // The fill state of heart index of heartCount for a pool at current in [minimum, maximum].
    // A row without hearts or a pool without a range shows full.
    static int FillState(float current, float minimum, float maximum, int heartCount, int index);

    const std::string& GetObject() const { return objectName; }
    void SetObject(const std::string& value) { objectName = value; }
    const std::string& GetPoolName() const { return poolName; }
    void SetPoolName(const std::string& value) { poolName = value; }
    int GetIndex() const { return index; }
    void SetIndex(int value) { index = value; }
    int GetHeartCount() const { return heartCount; }
    void SetHeartCount(int value) { heartCount = value; }
    int GetShownState() const { return shownState; }

    // Corner n of the ten, in the order U0, V0, U1, V1, ... U4, V4.
    template <int N> glm::vec2 GetCorner() const { return uv[N]; }
    template <int N> void SetCorner(glm::vec2 value) { uv[N] = value; }

    glm::vec2 uv[10];

    RTTR_ENABLE(Component)

private:
    int index = 0;
    int heartCount = 0;
    int shownState = 0;
    std::string poolName;
    std::string objectName;
    PoolComponent* pool = nullptr;
    LevelWatch level;
};

void RegisterHeartComponent();
