#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"

class CircleColliderComponent;

// Sits on the room's object "Tracker": every frame it turns what its circle touched into
// (base name, count) records, the base being an archetype name without its last character, so
// that doors can ask how many objects of a kind are in the room. Only a collision pass that ran
// to its end is counted; after one that did not run or was cut short the last records stay.
class ActiveAssetTrackerComponent : public Component
{
public:
    static inline const std::string ClassName = "ActiveAssetTrackerComponent";
    using Record = std::pair<std::string, int>;

    explicit ActiveAssetTrackerComponent(GameObject* parent);
    ActiveAssetTrackerComponent(Component* prototype, GameObject* parent);
    ~ActiveAssetTrackerComponent() override = default;

    void Update(float dt) override;
    void AddDependencies() override;

    // An archetype among the contacts and how many contacts are of it.
    struct Kind
    {
        const std::string* archetype;
        int count;
    };

    // The records made from this list of contacts, in order of first appearance.
    static std::vector<Record> CountContacts(const std::vector<GameObject*>& contacts);
    // The same into out, whose storage is reused; kinds is scratch space.
    static void CountContacts(const std::vector<GameObject*>& contacts, std::vector<Record>& out,
                              std::vector<Kind>& kinds);
    // The tracker component of the first world object named "Tracker", or null.
    static ActiveAssetTrackerComponent* FindTracker();
    // How many objects of a kind the room holds: the count of the first record whose base name
    // contains the name without its last two characters ("Enemy" looks for "Ene"). 0 without
    // a tracker (reported once).
    static int CountTrackedAssets(const std::string& name);

    const std::vector<Record>& GetRecords() const { return records; }

    std::vector<Record> records;
    CircleColliderComponent* collider = nullptr;

    RTTR_ENABLE(Component)

private:
    // The steps of CountContacts: the contacts grouped by archetype, then a record per base.
    static void CollectKinds(const std::vector<GameObject*>& contacts, std::vector<Kind>& kinds);
    static Record& RecordAt(std::vector<Record>& out, size_t used);

    std::vector<Kind> kinds; // scratch space of the recount
};

void RegisterActiveAssetTrackerComponent();
