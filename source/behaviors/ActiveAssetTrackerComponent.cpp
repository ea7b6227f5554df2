#include "behaviors/ActiveAssetTrackerComponent.h"

#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"

namespace
{
// Record names no record holds at the moment (the trackers run on the main thread only).
std::vector<std::string>& SpareNames()
{
    static std::vector<std::string> spare;
    return spare;
}
}

ActiveAssetTrackerComponent::ActiveAssetTrackerComponent(GameObject* parent)
    : Component(parent, ClassName)
{
}

ActiveAssetTrackerComponent::ActiveAssetTrackerComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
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
    AddDependency(CircleColliderComponent::ClassName);
}

void ActiveAssetTrackerComponent::CountContacts(const std::vector<GameObject*>& contacts, std::vector<Record>& out,
                                                std::vector<Kind>& kinds)
{
    CollectKinds(contacts, kinds);
    // A base first comes with the first contact of some kind, so walking the kinds in their order
    // gives the records in the order of the contacts. The records' strings are reused.
    size_t used = 0;
    for (const Kind& kind : kinds)
    {
        const std::string& archetype = *kind.archetype;
        const size_t length = archetype.empty() ? 0 : archetype.size() - 1;
        bool known = false;
        for (size_t r = 0; r < used && !known; ++r)
            known = out[r].first.size() == length && archetype.compare(0, length, out[r].first) == 0;
        if (known)
            continue;
        int count = 0;
        for (const Kind& other : kinds)
        {
            if (other.archetype->find(archetype.data(), 0, length) != std::string::npos)
                count += other.count;
        }
        Record& record = RecordAt(out, used);
        record.first.assign(archetype, 0, length);
        record.second = count;
        ++used;
    }
    for (size_t r = used; r < out.size(); ++r)
        SpareNames().push_back(std::move(out[r].first));
    out.resize(used);
}

// The contacts' archetypes, each once with how often it came, in order of first appearance: a
// room holds many objects of few kinds, and each base is then looked for in each kind once
// instead of in every contact.
void ActiveAssetTrackerComponent::CollectKinds(const std::vector<GameObject*>& contacts, std::vector<Kind>& kinds)
{
    kinds.clear();
    if (kinds.capacity() < 32)
        kinds.reserve(32);
    size_t last = 0;
    for (GameObject* contact : contacts)
    {
        if (!contact)
            continue;
        const std::string& archetype = contact->GetArchetypeName();
        if (last < kinds.size() && *kinds[last].archetype == archetype)
        {
            ++kinds[last].count;
            continue;
        }
        size_t k = 0;
        while (k < kinds.size() && *kinds[k].archetype != archetype)
            ++k;
        if (k == kinds.size())
            kinds.push_back(Kind{&archetype, 0});
        ++kinds[k].count;
        last = k;
    }
}

ActiveAssetTrackerComponent::Record& ActiveAssetTrackerComponent::RecordAt(std::vector<Record>& out, size_t used)
{
    if (used == out.size())
    {
        // The records' names are reused in whatever order the kinds come: a name gets room for a
        // long archetype name at once, and names of records dropped from the end wait for the
        // next record, so that a room whose kinds come and go does not allocate.
        out.emplace_back();
        if (!SpareNames().empty())
        {
            out.back().first.swap(SpareNames().back());
            SpareNames().pop_back();
        }
        else
        {
            out.back().first.reserve(64);
        }
    }
    return out[used];
}

std::vector<ActiveAssetTrackerComponent::Record> ActiveAssetTrackerComponent::CountContacts(
    const std::vector<GameObject*>& contacts)
{
    std::vector<Record> result;
    std::vector<Kind> kinds;
    CountContacts(contacts, result, kinds);
    return result;
}

void ActiveAssetTrackerComponent::Update(float)
{
    // Names for the records, made before play counts on them (a room's first frame).
    static const bool spareNamesMade = [] {
        for (int i = 0; i < 32; ++i)
        {
            SpareNames().emplace_back();
            SpareNames().back().reserve(64);
        }
        return true;
    }();
    (void)spareNamesMade;
    // Room for as many records as there are spare names: a room's kinds come one by one as its
    // objects meet the circle, and growing the list then would allocate in play.
    if (records.capacity() < 32)
        records.reserve(32);
    collider = dynamic_cast<CircleColliderComponent*>(GetDependency(CircleColliderComponent::ClassName));
    if (!collider)
        return;
    // A pass that was off, held by a level switch or cut short saw only part of the room (or
    // nothing of it): the records of the last whole pass stay.
    if (CollisionUpdate::LastPassCompleted())
        CountContacts(collider->contacts, records, kinds);
    collider->contacts.clear();
}

ActiveAssetTrackerComponent* ActiveAssetTrackerComponent::FindTracker()
{
    // Every door asks every frame: the object found last time is answered while it is still
    // the world's only "Tracker".
    static GameObjectFactory::FindHint last;
    GameObject* object = GameObjectFactory::FindObject("Tracker", last);
    if (!object)
        return nullptr;
    return object->Get<ActiveAssetTrackerComponent>();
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
    // Read in place: the records change only in the tracker's own update, on this thread.
    const size_t length = name.size() < 2 ? name.size() : name.size() - 2;
    for (const Record& record : tracker->records)
    {
        if (record.first.find(name.data(), 0, length) != std::string::npos)
            return record.second;
    }
    return 0;
}

void RegisterActiveAssetTrackerComponent()
{
    using namespace rttr;
    ComponentClass<ActiveAssetTrackerComponent>(ActiveAssetTrackerComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}
