#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"

class MainDoorBehaviorComponent;

// Keeps its object inside the room's rectangle. With "Can Use Doors" set, an open door of the
// current level ("DoorLeft", "DoorRight", "DoorUp", "DoorDown", found by object name) makes a
// gap of its "Door Widths" entry around the room's centre line in that wall.
class PosClampComponent : public Component
{
public:
    static inline const std::string ClassName = "PosClampComponent";
    explicit PosClampComponent(GameObject* parent);
    PosClampComponent(Component* prototype, GameObject* parent);
    ~PosClampComponent() override = default;

    void Update(float dt) override;
    void ShowEditor() override;
    void AddDependencies() override;

    // Fills the four door pointers from the current level; all null while no level is current.
    // The doors found are kept for every clamp while the level's object list stays as it was,
    // so the level is walked again only after it changed (or another level became current).
    void FindRoomDoors();

    float GetLeftBound() const { return leftBound; }
    float GetRightBound() const { return rightBound; }
    float GetTopBound() const { return topBound; }
    float GetBottomBound() const { return bottomBound; }
    void SetLeftBound(float value);
    void SetRightBound(float value);
    void SetTopBound(float value);
    void SetBottomBound(float value);
    bool GetCanUseDoors() const { return canUseDoors; }
    void SetCanUseDoors(bool value);
    std::vector<float> GetDoorWidths() const { return doorWidths; }
    void SetDoorWidths(std::vector<float> value) { doorWidths = std::move(value); }
    const glm::vec2& GetCentre() const { return centre; }

    MainDoorBehaviorComponent* leftDoor = nullptr;
    MainDoorBehaviorComponent* rightDoor = nullptr;
    MainDoorBehaviorComponent* upDoor = nullptr;
    MainDoorBehaviorComponent* downDoor = nullptr;
    glm::vec2 centre{0.0f, 0.0f};
    bool canUseDoors = false;
    float leftBound = 0.0f;
    float rightBound = 0.0f;
    float topBound = 0.0f;
    float bottomBound = 0.0f;
    std::vector<float> doorWidths;

    RTTR_ENABLE(Component)

private:
    // Door Widths entry i; a missing entry is a gap of width 0.
    float Width(size_t i) const { return i < doorWidths.size() ? doorWidths[i] : 0.0f; }
};

void RegisterPosClampComponent();
