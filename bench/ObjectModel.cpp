// Cloning objects from a six-component prototype, and one frame of the factory's update over
// 5,000 world objects. The update counts its heap allocations: a steady frame makes none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "app/Registration.h"
#include "core/TransformComponent.h"

#include "AllocationCounter.h"

namespace
{
// The component behind five of the prototype's six slots. Its update adds to one float and
// allocates nothing itself, so what a frame costs is mainly the walk over objects and components.
class BenchComponent : public Component
{
public:
    explicit BenchComponent(GameObject* parent) : Component(parent, "BenchComponent") {}
    // Builds the copy for a cloned object: the base state by assignment, then the one field of its
    // own. The cast is unchecked, so the prototype must be a BenchComponent.
    BenchComponent(Component* prototype, GameObject* parent) : Component(parent, "BenchComponent")
    {
        Component::operator=(*prototype);
        value = static_cast<BenchComponent*>(prototype)->value;
    }
    void AddDependencies() override { AddDependency("TransformComponent"); }
    void Update(float dt) override { value += dt; }
    float value = 0.0f;
    RTTR_ENABLE(Component)
};

GameObject* MakePrototype()
{
    // Both benchmarks call this function in one process; the flag keeps the type registration to
    // the first call.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        RegisterAllTypes();
        // Each constructor of the class is registered, one for a fresh component and one for a
        // copy. With as_raw_ptr rttr hands back a plain pointer, not its default shared_ptr, so
        // whoever asks for the object owns it.
        rttr::registration::class_<BenchComponent>("BenchComponent")
            .constructor<GameObject*>()(rttr::policy::ctor::as_raw_ptr)
            .constructor<Component*, GameObject*>()(rttr::policy::ctor::as_raw_ptr);
    }
    auto* prototype = new GameObject("BenchThing", "", false);
    prototype->AddComponent(new TransformComponent(prototype));
    for (int i = 0; i < 5; ++i)
        prototype->AddComponent(new BenchComponent(prototype));
    prototype->BuildUpdateList();
    prototype->InitComponents();
    return prototype;
}

void CloneAndDestroy(benchmark::State& state)
{
    GameObject* prototype = MakePrototype();
    std::vector<GameObject*> made;
    // Room for all 10,000 pointers up front: push_back does not reallocate inside the timed loop,
    // and clear() keeps the capacity for the next iteration.
    made.reserve(10000);
    for (auto _ : state)
    {
        for (int i = 0; i < 10000; ++i)
        {
            GameObject* o = GameObject::CloneSameName(prototype);
            o->BuildUpdateList();
            o->InitComponents();
            made.push_back(o);
        }
        // Deletion is timed too, so one item is a clone, its update list, its initialisation and
        // its destruction.
        for (GameObject* o : made)
            delete o;
        made.clear();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    delete prototype;
}
BENCHMARK(CloneAndDestroy)->Unit(benchmark::kMillisecond);

void UpdateWorld(benchmark::State& state)
{
    GameObject* prototype = MakePrototype();
    for (int i = 0; i < 5000; ++i)
    {
        GameObject* o = GameObject::CloneSameName(prototype);
        o->BuildUpdateList();
        GameObjectFactory::AddObject(o);
    }
    GameObjectFactory factory;
    // One frame runs before the counter is read, so allocations made only by the first update stay
    // out of the per-frame figure.
    factory.Update(0.007f);
    long before = Allocations.load();
    for (auto _ : state)
        factory.Update(0.007f);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Allocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * 5000);
    for (GameObject* o : GameObjectFactory::WorldObjects)
        delete o;
    // The list still holds the pointers just deleted, so it is emptied before anything can walk it
    // again.
    GameObjectFactory::WorldObjects.clear();
    delete prototype;
}
BENCHMARK(UpdateWorld)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
