#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "ui/LevelWatch.h"

class InventoryComponent;

// One HUD icon for one kind of inventory item ("Type": 0 standard key, 1 Earth, 2 Fire, 3
// Normal fragment): frame "Index 0" (0-based) of its animation while none is held, "Index 1"
// while some is. It pops when the frame changes. The player's inventory is looked up in Update,
// again every update until found and anew when the current level changes.
class KeyDisplayComponent : public Component
{
public:
    static inline const std::string ClassName = "KeyDisplayComponent";
    explicit KeyDisplayComponent(GameObject* parent);
    KeyDisplayComponent(Component* prototype, GameObject* parent);
    ~KeyDisplayComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    const std::string& GetPlayerName() const { return playerName; }
    void SetPlayerName(const std::string& value);
    int GetType() const { return type; }
    // A type outside 0..3 is stored as 0.
    void SetType(int value);
    glm::vec2 GetBaseScale() const { return baseScale; }
    void SetBaseScale(glm::vec2 value) { baseScale = value; }
    int GetIndex0() const { return index0; }
    void SetIndex0(int value) { index0 = LimitFrame(value); }
    int GetIndex1() const { return index1; }
    void SetIndex1(int value) { index1 = LimitFrame(value); }

    RTTR_ENABLE(Component)

private:
    // Once the frame count is known, an index past the last frame names the last frame.
    int LimitFrame(int value) const { return frameCount >= 1 && value >= frameCount ? frameCount - 1 : value; }

    int frameCount = 0;
    int index0 = 0;
    int index1 = 0;
    glm::vec2 baseScale{0.0f, 0.0f};
    std::string playerName;
    InventoryComponent* inventory = nullptr;
    int type = 0;
    int shownIndex = -1;
    LevelWatch level;
};

void RegisterKeyDisplayComponent();
