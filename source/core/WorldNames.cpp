#include "core/WorldNames.h"

#include <algorithm>
#include <iterator>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"

std::unordered_map<std::string, int> WorldNames::counts;
size_t WorldNames::zeros = 0;
unsigned long WorldNames::generation = 1;
std::unordered_map<std::string, WorldNames::Search> WorldNames::searches[2];
unsigned long WorldNames::freed = 0;
const void* WorldNames::seenData = nullptr;
size_t WorldNames::seenSize = 0;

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
    if (world.data() == seenData && world.size() == seenSize)
        return;
    counts.clear();
    zeros = 0;
    // Objects of the old count (some of them gone by now) are never touched again: their
    // entries lapse with the generation.
    ++generation;
    for (GameObject* object : world)
    {
        if (!object)
            continue;
        ++counts[object->GetName()];
        SetEntries(object, Entries(object) + 1);
    }
    ++freed;
    seenData = world.data();
    seenSize = world.size();
}

void WorldNames::Count(const std::string& name, int by)
{
    auto it = counts.find(name);
    if (it == counts.end())
    {
        if (by > 0)
            counts.emplace(name, by);
        return;
    }
    const bool wasZero = it->second == 0;
    it->second = std::max(it->second + by, 0);
    if (wasZero == (it->second == 0))
        return;
    if (it->second > 0)
    {
        --zeros;
        return;
    }
    ++zeros;
    ++freed;
    if (zeros > 64 && zeros * 2 > counts.size())
    {
        for (auto entry = counts.begin(); entry != counts.end();)
            entry = entry->second == 0 ? counts.erase(entry) : std::next(entry);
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
    auto it = counts.find(name);
    return it != counts.end() && it->second > 0;
}

std::string WorldNames::Unique(const std::string& base, Rule rule)
{
    Sync();
    // The rule walks base, base0, base1, ... (each rule its own way) up to the first free name.
    // Every name before the one the last search stopped at was taken then; while no name has
    // been freed since, they all still are.
    Search state{freed, base, 0, false};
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
    cache[base] = state;
    return state.name;
}
