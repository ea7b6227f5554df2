// What the world objects of a room cost per frame. A room of 2,000 objects (transform, body and
// circle each, as props and walls are) is updated through the factory's world walk, fixed steps
// of 1/60 s; then the same room with the room's world objects added from the game's archetypes:
// its tracker, whose circle touches 200 of the objects every frame, four doors (one per wall),
// 20 objects kept in the room by their bounds with doors usable, and a gem spawner, which keeps
// scanning because the room still holds an enemy (the last object of the list, the worst place
// for its scan). The world objects stand after the room's objects in the lists, where every look
// for them by name walks the whole list.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_WorldObjects
//
// x_room is the step's wall time over that of the room without its world objects (goal: at most
// 1.1); "+tracker", "+doors", "+clamps" and "+spawner" what each adds alone, as a share of the
// room alone; "records" is the tracker's record count, "doors shut" the doors the enemy closed.
#include "BenchWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/Registration.h"
#include "behaviors/ActiveAssetTrackerComponent.h"
#include "behaviors/MainDoorBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/PosClampComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/PhysicsComponent.h"

namespace
{
constexpr float Dt = 1.0f / 60.0f;
constexpr int Objects = 2000;
constexpr int Tracked = 200;
constexpr int Clamped = 20;
constexpr int Steps = 600;
int LastRecords = 0;
int LastDoorsShut = 0;

// The kinds of the room's objects (archetype names); every tenth is of each kind.
const char* const Kinds[] = {"Wall", "Pot", "Rock", "Brazier", "Key_Standard", "HealthPack", "Pit", "Torch",
                             "Rubble", "Pillar"};

GameObject* Body(const std::string& archetype, glm::vec2 at)
{
    GameObject* o = GameObjectFactory::NewObject(archetype, true);
    o->SetArchetypeName(archetype);
    o->AddComponent(new TransformComponent(o));
    o->AddComponent(new PhysicsComponent(o));
    auto* circle = new CircleColliderComponent(o);
    o->AddComponent(circle);
    circle->SetRadius(20.0f);
    o->BuildUpdateList();
    o->InitComponents();
    o->Get<TransformComponent>("TransformComponent")->SetTranslation(at);
    GameObjectFactory::AddObject(o);
    CurrentLevel->AddObject(o);
    return o;
}

GameObject* Clamp(int i)
{
    GameObject* o = GameObjectFactory::NewObject("Clamped", true);
    o->SetArchetypeName("Clamped");
    o->AddComponent(new TransformComponent(o));
    auto* clamp = new PosClampComponent(o);
    o->AddComponent(clamp);
    clamp->SetLeftBound(700.0f);
    clamp->SetRightBound(700.0f);
    clamp->SetTopBound(380.0f);
    clamp->SetBottomBound(380.0f);
    clamp->SetCanUseDoors(true);
    clamp->SetDoorWidths({200.0f, 200.0f, 200.0f, 200.0f});
    o->BuildUpdateList();
    o->InitComponents();
    o->Get<TransformComponent>("TransformComponent")->SetTranslation(glm::vec2(-600.0f + 60.0f * i, 0.0f));
    GameObjectFactory::AddObject(o);
    CurrentLevel->AddObject(o);
    return o;
}

enum Parts
{
    TrackerPart = 1,
    DoorsPart = 2,
    ClampsPart = 4,
    SpawnerPart = 8,
    AllParts = 15,
};

// The room's 2,000 objects and its player, built once: every measurement walks the same objects
// at the same addresses, and only the world objects come and go.
class Room
{
public:
    Room()
    {
        OpenBenchWindow(640, 360, false);
        RegisterAllTypes();
        if (chdir(VORINE_DATA_DIR) != 0)
            std::abort();
        CurrentLevel = new Level("WorldRoom", "");
        // The player the spawner waits for, alive.
        GameObject* player = GameObjectFactory::NewObject("Player", false);
        player->SetArchetypeName("Player");
        player->AddComponent(new TransformComponent(player));
        auto* health = new PoolComponent(player);
        player->AddComponent(health);
        health->SetMax(10.0f);
        health->SetCurrent(10.0f);
        player->BuildUpdateList();
        player->InitComponents();
        GameObjectFactory::AddObject(player);
        for (int i = 0; i < Objects; ++i)
        {
            const std::string kind = i == Objects - 1 ? "Enemy_Test" : Kinds[i % 10];
            room.push_back(Body(kind, glm::vec2(-680.0f + (i % 50) * 28.0f, -360.0f + (i / 50) * 18.0f)));
        }
        // Whatever the tracker's circle touches: 200 of the room's objects, the enemy among them.
        for (int i = 0; i < Tracked - 1; ++i)
            touched.push_back(room[static_cast<size_t>(i * 7)]);
        touched.push_back(room.back());
        roomLevelSize = CurrentLevel->GetObjects().size();
        GameObject* object = nullptr;
        for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
            ++roomWorldSize;
    }

    // parts: which world objects the room gets (Tracker, Doors, Clamps, Spawner bits).
    void AddWorldObjects(int parts)
    {
        if (parts & TrackerPart)
        {
            tracker = CurrentLevel->CreateObject("Tracker");
            if (!tracker)
                std::abort();
            contacts = &tracker->Get<CircleColliderComponent>("CircleColliderComponent")->contacts;
        }
        if (parts & DoorsPart)
        {
            for (const char* door : {"DoorLeft", "DoorRight", "DoorUp", "DoorDown"})
            {
                doors.push_back(CurrentLevel->CreateObject(door));
                if (!doors.back())
                    std::abort();
            }
        }
        if (parts & ClampsPart)
        {
            for (int i = 0; i < Clamped; ++i)
                Clamp(i);
        }
        if (parts & SpawnerPart && !CurrentLevel->CreateObject("GemSpawner"))
            std::abort();
    }

    // Back to the room alone: whatever came after its own objects (the world objects and their
    // emitters' particle objects) leaves the level and the world and is deleted.
    void RemoveWorldObjects()
    {
        std::vector<GameObject*>& listed = CurrentLevel->GetObjects();
        listed.resize(roomLevelSize);
        std::vector<GameObject*> extra;
        GameObject* object = nullptr;
        for (size_t i = roomWorldSize; GameObjectFactory::WorldObjectAt(i, object); ++i)
            extra.push_back(object);
        for (GameObject* o : extra)
        {
            GameObjectFactory::RemoveObject(o);
            GameObjectFactory::DeferDelete(o);
        }
        GameObjectFactory::FlushDeferredDeletes();
        tracker = nullptr;
        contacts = nullptr;
        doors.clear();
    }

    void Step()
    {
        // The collision pass records the tracker's contacts before the objects update.
        if (contacts)
            *contacts = touched;
        GameObjectFactory::UpdateWorld(Dt, std::string());
    }

    int Records() const
    {
        auto* t = tracker ? tracker->Get<ActiveAssetTrackerComponent>("ActiveAssetTrackerComponent") : nullptr;
        return t ? static_cast<int>(t->GetRecords().size()) : 0;
    }

    int DoorsShut() const
    {
        int shut = 0;
        for (GameObject* door : doors)
        {
            auto* d = door->Get<MainDoorBehaviorComponent>("MainDoorBehaviorComponent");
            shut += d && !d->IsOpen() ? 1 : 0;
        }
        return shut;
    }

private:
    GameObject* tracker = nullptr;
    std::vector<GameObject*> room, doors, touched;
    std::vector<GameObject*>* contacts = nullptr;
    size_t roomLevelSize = 0;
    size_t roomWorldSize = 0;
};

// Wall time per step of the room with some of its world objects, the best of a few runs of
// Steps steps after a warm-up.
double SecondsPerStep(Room& room, int parts)
{
    room.AddWorldObjects(parts);
    // The tracker counts only what a whole collision pass saw: one empty pass has run.
    std::vector<GameObject*> none;
    CollisionUpdate::SetEnabled(true);
    CollisionUpdate::UpdateObjects(none, Dt);
    for (int i = 0; i < 120; ++i)
        room.Step();
    double best = 1e9;
    for (int run = 0; run < 3; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Steps; ++i)
            room.Step();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / Steps);
    }
    if (parts == AllParts)
    {
        LastRecords = room.Records();
        LastDoorsShut = room.DoorsShut();
    }
    room.RemoveWorldObjects();
    return best;
}

// The machine is shared and its speed drifts: the rooms are measured in turns, round after
// round, and each keeps its best step.
void WorldObjects(benchmark::State& state)
{
    const int configurations[] = {0, AllParts, TrackerPart, DoorsPart, ClampsPart, SpawnerPart};
    const char* const names[] = {"alone", "all", "tracker", "doors", "clamps", "spawner"};
    double best[6] = {1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
    Room room;
    for (auto _ : state)
    {
        for (int round = 0; round < 5; ++round)
        {
            for (int c = 0; c < 6; ++c)
                best[c] = std::min(best[c], SecondsPerStep(room, configurations[c]));
        }
    }
    state.counters["alone us"] = best[0] * 1e6;
    state.counters["x_room"] = best[1] / best[0];
    for (int c = 2; c < 6; ++c)
        state.counters[std::string("+") + names[c]] = (best[c] - best[0]) / best[0];
    state.counters["records"] = LastRecords;
    state.counters["doors shut"] = LastDoorsShut;
    std::printf("world objects: %.1f us per step against %.1f us for the room alone, x_room %.3f\n", best[1] * 1e6,
                best[0] * 1e6, best[1] / best[0]);
}
}

BENCHMARK(WorldObjects)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
