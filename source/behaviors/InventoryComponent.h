#pragma once
#include "core/Component.h"

// What the player carries: standard keys and the Earth, Fire and Normal gem fragments. The
// level switch copies the four counters from the leaving player to the arriving one.
class InventoryComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<InventoryComponent>() finds it by it.
    static inline const std::string ClassName = "InventoryComponent";

    enum ItemType
    {
        StandardKey = 0,
        EarthFragment = 1,
        FireFragment = 2,
        NormalFragment = 3,
    };

    explicit InventoryComponent(GameObject* parent);
    InventoryComponent(Component* prototype, GameObject* parent);
    ~InventoryComponent() override = default;

    // Item types outside 0..3 read 0 and change nothing. Counts have no lower limit here (a
    // door checks before it spends a key).
    void AddOne(int itemType);
    void RemoveOne(int itemType);
    int GetCount(int itemType) const;
    void SetCount(int value, int itemType);

    // The reflected accessors; the setters store a negative count as 0.
    int GetStandardKeys() const { return counts[StandardKey]; }
    int GetEarthFragments() const { return counts[EarthFragment]; }
    int GetFireFragments() const { return counts[FireFragment]; }
    int GetNormalFragments() const { return counts[NormalFragment]; }
    void SetStandardKeys(int value) { counts[StandardKey] = value < 0 ? 0 : value; }
    void SetEarthFragments(int value) { counts[EarthFragment] = value < 0 ? 0 : value; }
    void SetFireFragments(int value) { counts[FireFragment] = value < 0 ? 0 : value; }
    void SetNormalFragments(int value) { counts[NormalFragment] = value < 0 ? 0 : value; }

    int counts[4] = {0, 0, 0, 0};

    RTTR_ENABLE(Component)
};

void RegisterInventoryComponent();
