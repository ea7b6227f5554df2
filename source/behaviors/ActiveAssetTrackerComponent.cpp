#include "behaviors/ActiveAssetTrackerComponent.h"

#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"

ActiveAssetTrackerComponent::ActiveAssetTrackerComponent(GameObject* parent)
    : Component(parent, "ActiveAssetTrackerComponent")
{
}

ActiveAssetTrackerComponent::ActiveAssetTrackerComponent(Component* prototype, GameObject* parent)
    : Component(parent, "ActiveAssetTrackerComponent")
{
    Component::operator=(*prototype);
    if (auto* source = dynamic_cast<ActiveAssetTrackerComponent*>(prototype))
    {
        records = source->records;
        collider = source->collider;
    }
}

void ActiveAssetTrackerComponent::AddDependencies()
{
    AddDependency("CircleColliderComponent");
}

std::vector<ActiveAssetTrackerComponent::Record> ActiveAssetTrackerComponent::CountContacts(
    const std::vector<GameObject*>& contacts)
{
    std::vector<Record> result;
    for (GameObject* contact : contacts)
    {
        if (!contact)
            continue;
        const std::string& archetype = contact->GetArchetypeName();
        std::string base = archetype.empty() ? std::string() : archetype.substr(0, archetype.size() - 1);
        bool known = false;
        for (const Record& record : result)
        {
            if (record.first == base)
            {
                known = true;
                break;
            }
        }
        if (known)
            continue;
        int count = 0;
        for (GameObject* other : contacts)
        {
            if (other && other->GetArchetypeName().find(base) != std::string::npos)
                ++count;
        }
        result.emplace_back(base, count);
    }
    return result;
}

void ActiveAssetTrackerComponent::Update(float)
{
    collider = dynamic_cast<CircleColliderComponent*>(GetDependency("CircleColliderComponent"));
    if (!collider)
        return;
    // A pass that was off, held by a level switch or cut short saw only part of the room (or
    // nothing of it): the records of the last whole pass stay.
    if (CollisionUpdate::LastPassCompleted())
        records = CountContacts(collider->contacts);
    collider->contacts.clear();
}

ActiveAssetTrackerComponent* ActiveAssetTrackerComponent::FindTracker()
{
    GameObject* object = GameObjectFactory::FindObject("Tracker");
    if (!object)
        return nullptr;
    return dynamic_cast<ActiveAssetTrackerComponent*>(object->GetComponent("ActiveAssetTrackerComponent"));
}

int ActiveAssetTrackerComponent::CountTrackedAssets(const std::string& name)
{
    ActiveAssetTrackerComponent* tracker = FindTracker();
    if (!tracker)
    {
        ReportErrorOnce("No \"Tracker\" object with an ActiveAssetTrackerComponent: the room counts no \"" + name +
                        "\"");
        return 0;
    }
    const std::vector<Record> copy = tracker->records;
    const std::string needle = name.size() < 2 ? name : name.substr(0, name.size() - 2);
    for (const Record& record : copy)
    {
        if (record.first.find(needle) != std::string::npos)
            return record.second;
    }
    return 0;
}

void RegisterActiveAssetTrackerComponent()
{
    using namespace rttr;
    ComponentClass<ActiveAssetTrackerComponent>("ActiveAssetTrackerComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
