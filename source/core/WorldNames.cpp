/*
 * Counts how many entries of the factory's world list carry a name and picks free names for new
 * objects. Added, Removed, Replaced and Renamed adjust the counts change by change, while the
 * queries first let Sync compare the list's storage and length with those last seen and count
 * afresh on a difference. An object carries its own number of entries, stamped with the generation
 * it was counted in. Count raises freed when a name falls to 0, which makes the resume points kept
 * by Unique lapse.
 */
#include "core/WorldNames.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"

WorldNames::Counts WorldNames::counts;
size_t WorldNames::zeros = 0;
unsigned long WorldNames::generation = 1;
std::unordered_map<std::string, WorldNames::Search> WorldNames::searches[2];
unsigned long WorldNames::freed = 0;
const void* WorldNames::seenData = nullptr;
size_t WorldNames::seenSize = 0;

// A stamp of an earlier generation reads as 0, so a recount need not reset objects that may be
// gone.
int WorldNames::Entries(const GameObject* object)
{
    return object->worldStamp == generation ? object->worldEntries : 0;
}

void WorldNames::SetEntries(GameObject* object, int entries)
{
    object->worldStamp = generation;
    object->worldEntries = entries;
}

void WorldNames::Sync()
{
    const std::vector<GameObject*>& world = GameObjectFactory::WorldObjects;
    // Only storage and length are compared, so a swap of one entry inside the same storage goes
    // unseen here; Replaced has to report it.
    if (world.data() == seenData && world.size() == seenSize)
        return;
    counts.Clear();
    zeros = 0;
    // Objects of the old count (some of them gone by now) are never touched again: their
    // entries lapse with the generation.
    ++generation;
    for (GameObject* object : world)
    {
        if (!object)
            continue;
        ++counts.Insert(object->GetName());
        SetEntries(object, Entries(object) + 1);
    }
    // A recount may have lost names without Count seeing it, so saved searches must not resume.
    ++freed;
    seenData = world.data();
    seenSize = world.size();
}

void WorldNames::Count(const std::string& name, int by)
{
    int* count = counts.Find(name);
    if (!count)
    {
        if (by > 0)
            counts.Insert(name) = by;
        return;
    }
    const bool wasZero = *count == 0;
    *count = std::max(*count + by, 0);
    // Only a crossing between 0 and above matters below: 3 to 2 returns here, 1 to 0 raises zeros
    // and freed, 0 to 1 lowers zeros.
    if (wasZero == (*count == 0))
        return;
    if (*count > 0)
    {
        --zeros;
        return;
    }
    ++zeros;
    ++freed;
    // With 65 names at 0, a table of 129 is swept (130 > 129) but one of 130 is not; the floor of
    // 64 spares small tables the work.
    if (zeros > 64 && zeros * 2 > counts.Size())
    {
        counts.DropZeros();
        zeros = 0;
    }
}

void WorldNames::Added(GameObject* object)
{
    const std::vector<GameObject*>& world = GameObjectFactory::WorldObjects;
    // In step when the list grew by this one entry; otherwise it is counted again whole.
    if (world.size() == seenSize + 1 && !world.empty() && world.back() == object)
    {
        if (object)
        {
            Count(object->GetName(), 1);
            SetEntries(object, Entries(object) + 1);
        }
        seenData = world.data();
        seenSize = world.size();
        return;
    }
    seenData = nullptr;
    Sync();
}

void WorldNames::Removed(GameObject* object)
{
    const std::vector<GameObject*>& world = GameObjectFactory::WorldObjects;
    // The object's name is read below, so it must still be alive after it has left the list.
    if (world.size() + 1 == seenSize && world.data() == seenData && object)
    {
        Count(object->GetName(), -1);
        if (const int entries = Entries(object); entries > 0)
            SetEntries(object, entries - 1);
        seenSize = world.size();
        return;
    }
    seenData = nullptr;
    Sync();
}

void WorldNames::Replaced(GameObject* old, GameObject* fresh)
{
    const std::vector<GameObject*>& world = GameObjectFactory::WorldObjects;
    if (world.data() != seenData || world.size() != seenSize || !old || !fresh)
    {
        seenData = nullptr;
        Sync();
        return;
    }
    Count(old->GetName(), -1);
    if (const int entries = Entries(old); entries > 0)
        SetEntries(old, entries - 1);
    Count(fresh->GetName(), 1);
    SetEntries(fresh, Entries(fresh) + 1);
}

void WorldNames::Renamed(GameObject* object, const std::string& old)
{
    Sync();
    const int entries = Entries(object);
    if (entries == 0)
        return;
    Count(old, -entries);
    Count(object->GetName(), entries);
}

bool WorldNames::Taken(const std::string& name)
{
    Sync();
    const int* count = counts.Find(name);
    return count && *count > 0;
}

int WorldNames::Number(const std::string& name)
{
    Sync();
    const int* count = counts.Find(name);
    return count ? *count : 0;
}

std::string WorldNames::Unique(const std::string& base, Rule rule)
{
    Sync();
    // The rule walks base, base0, base1, ... (each rule its own way) up to the first free name.
    // Every name before the one the last search stopped at was taken then; while no name has
    // been freed since, they all still are.
    Search state{freed, base, 0, false};
    // Each rule has its own cache, since from number 10 on they give different names for the same
    // base.
    auto& cache = searches[rule == Rule::WholeNumber ? 0 : 1];
    auto found = cache.find(base);
    if (found != cache.end() && found->second.freed == freed)
        state = found->second;
    if (!state.appended)
    {
        if (!Taken(state.name))
            return state.name;
        state.name += "0";
        state.n = 0;
        state.appended = true;
    }
    // While n has one digit both rules agree. From Box10, WholeNumber erases two characters and
    // gives Box11; FirstDigit erases only the 1, leaving Box0, and gives Box011, then Box0112.
    while (Taken(state.name))
    {
        const size_t digits = std::to_string(state.n).size();
        if (rule == Rule::WholeNumber)
            state.name.erase(state.name.size() - digits);
        else
            state.name.erase(state.name.size() - digits, 1);
        ++state.n;
        state.name += std::to_string(state.n);
    }
    state.freed = freed;
    // The name found is still free now, so the next search tests it first and moves on only if it
    // was taken meanwhile.
    cache[base] = state;
    return state.name;
}

size_t WorldNames::Counts::SlotOf(const std::string& name, size_t hash) const
{
    // Linear probing over a power-of-two table that is never more than half full: the walk
    // ends at the name's slot or at the first free one.
    const size_t mask = slots.size() - 1;
    size_t i = hash & mask;
    while (slots[i].used && (slots[i].hash != hash || slots[i].name != name))
        i = (i + 1) & mask;
    return i;
}

int* WorldNames::Counts::Find(const std::string& name)
{
    // Before the first Insert the table has no slots and the mask in SlotOf would wrap round, so
    // it must not be reached.
    if (used == 0)
        return nullptr;
    Slot& slot = slots[SlotOf(name, std::hash<std::string>()(name))];
    return slot.used ? &slot.count : nullptr;
}

int& WorldNames::Counts::Insert(const std::string& name)
{
    // The first name makes 64 slots; the 33rd doubles them, since 66 > 64. Growing comes before
    // the slot is looked up because it moves the entries, which also ends earlier pointers from
    // Find.
    if ((used + 1) * 2 > slots.size())
        Grow(std::max<size_t>(64, slots.size() * 2));
    const size_t hash = std::hash<std::string>()(name);
    Slot& slot = slots[SlotOf(name, hash)];
    if (!slot.used)
    {
        slot.used = true;
        slot.hash = hash;
        slot.name = name;
        slot.count = 0;
        ++used;
    }
    return slot.count;
}

void WorldNames::Counts::Clear()
{
    for (Slot& slot : slots)
    {
        slot.used = false;
        slot.name.clear();
    }
    used = 0;
}

void WorldNames::Counts::Grow(size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (Slot& entry : old)
    {
        if (!entry.used)
            continue;
        // Names in the table are distinct, so the stored hash and a free slot are enough; no name
        // is compared.
        size_t i = entry.hash & mask;
        while (slots[i].used)
            i = (i + 1) & mask;
        slots[i] = std::move(entry);
    }
}

void WorldNames::Counts::DropZeros()
{
    // Taking slots out of a probed table would cut the walks that pass them: the others are
    // placed again instead.
    std::vector<Slot> kept;
    kept.reserve(used);
    for (Slot& slot : slots)
    {
        if (slot.used && slot.count > 0)
            kept.push_back(std::move(slot));
    }
    slots.assign(slots.size(), Slot());
    used = 0;
    const size_t mask = slots.size() - 1;
    for (Slot& entry : kept)
    {
        size_t i = entry.hash & mask;
        while (slots[i].used)
            i = (i + 1) & mask;
        slots[i] = std::move(entry);
        ++used;
    }
}
