// One steady frame of 20 continuous emitters of 100 particles each, all 2,000 particles live
// (starting velocity, random cell, three colours, two scales, floor): the emitters' updates and
// the particle objects' own updates, as the factory runs them, with the heap allocations per
// frame. The reference is one factory update of 2,000 objects with a transform and a physics
// body and no emitter. Run under Xvfb (the particles' sprites need a GL context):
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_Particles
#include "BenchWindow.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Registration.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"
#include "particles/ColorChangeEffect.h"
#include "particles/EmitterComponent.h"
#include "particles/GravityEffect.h"
#include "particles/RandUVEffect.h"
#include "particles/ScaleChangeEffect.h"
#include "particles/StartingVelocityEffect.h"
#include "physics/PhysicsComponent.h"

#include "AllocationCounter.h"

namespace
{
namespace fs = std::filesystem;
// The 300 warm-up frames at this step make about 2.08 s, just over the 2 s maximum particle
// lifetime set in MakeEmitter.
constexpr float Step = 1.0f / 144.0f;
constexpr int Emitters = 20;
constexpr int PoolSize = 100;
constexpr int Frames = 2000;

// Both fields are means over the measured frames, so a single slow frame raises the time and a
// single allocation shows as 0.0005.
struct Measure
{
    double microsecondsPerFrame = 0.0;
    double allocationsPerFrame = 0.0;
};

// Warms the world up, then times the frames as one block. The clock and the allocation counter are
// read only around the loop, which keeps their cost out of the frames. It measures whatever the
// world list holds at the call.
Measure Run(GameObjectFactory& factory)
{
    for (int i = 0; i < 300; ++i) // into the steady state
        factory.Update(Step);
    const long before = Allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Frames; ++i)
        factory.Update(Step);
    const auto end = std::chrono::steady_clock::now();
    Measure m;
    m.microsecondsPerFrame = std::chrono::duration<double, std::micro>(end - start).count() / Frames;
    m.allocationsPerFrame = static_cast<double>(Allocations.load() - before) / Frames;
    return m;
}

// Takes the whole world list in one swap, which leaves the shared list empty, and then deletes the
// objects from the local copy. The lock covers the swap alone and is released before the deferred
// deletes are queued and flushed.
void ClearWorld()
{
    std::vector<GameObject*> world;
    {
        SpinLockGuard guard(WorldObjectsLock);
        world.swap(GameObjectFactory::WorldObjects);
    }
    for (GameObject* object : world)
        GameObjectFactory::DeferDelete(object);
    GameObjectFactory::FlushDeferredDeletes();
}

// Builds one emitter with its five effects and puts it in the world. The effects are added and
// configured before InitComponents runs. The world list keeps the object, and ClearWorld deletes
// it, so the returned pointer is only borrowed.
GameObject* MakeEmitter(int index)
{
    auto* object = new GameObject("BenchEmitter", "", false);
    auto* transform = new TransformComponent(object);
    object->AddComponent(transform);
    // Spreads the emitters along x, 90 apart: index 0 stands at -900 and index 19 at 810.
    transform->SetTranslation({-900.0f + 90.0f * static_cast<float>(index), 0.0f});
    auto* emitter = new EmitterComponent(object);
    emitter->SetEmitterType(EmitterType::Continuous);
    emitter->SetParticleObject("TestParticle");
    emitter->SetMaxParticleLifetime(2.0f);
    emitter->SetMaxParticles(PoolSize);
    emitter->SetEmitRate(60.0f); // 120 owed per lifetime: the whole pool lives
    auto* velocity = static_cast<StartingVelocityEffect*>(emitter->AddEffect("StartingVelocityEffect"));
    velocity->velocity = {0.0f, 60.0f};
    velocity->randomX = 30.0f;
    auto* cells = static_cast<RandUVEffect*>(emitter->AddEffect("RandUVEffect"));
    // One row of four columns gives the four cells that frames states; the three values have to
    // agree.
    cells->rows = 1;
    cells->columns = 4;
    cells->frames = 4;
    auto* colors = static_cast<ColorChangeEffect*>(emitter->AddEffect("ColorChangeEffect"));
    colors->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // The count is set separately from the list, so a colour added above needs this number changed
    // too. The same holds for scaleCount below.
    colors->colorCount = 3;
    auto* scales = static_cast<ScaleChangeEffect*>(emitter->AddEffect("ScaleChangeEffect"));
    scales->scales = {{0.5f, 0.5f}, {0.1f, 0.1f}};
    scales->scaleCount = 2;
    auto* gravity = static_cast<GravityEffect*>(emitter->AddEffect("GravityEffect"));
    gravity->distanceToFloor = 500.0f;
    object->AddComponent(emitter);
    object->BuildUpdateList();
    object->InitComponents();
    GameObjectFactory::AddObject(object);
    return object;
}
}

int main()
{
    // The game's data folder is the working folder (the particle archetype and its art).
    if (chdir(VORINE_DATA_DIR) != 0 || !OpenBenchWindow(1920, 1080, false))
    {
        std::printf("needs the data folder and a GL context (run under xvfb-run)\n");
        return 1;
    }
    // The engine's screen size is set to that of the window opened above, before any object is
    // built.
    ScreenWidth = 1920.0f;
    ScreenHeight = 1080.0f;
    RegisterAllTypes();
    GameObjectFactory factory;

    // Borrowed pointers into the world's objects, good only until ClearWorld; the live count below
    // is therefore taken first.
    std::vector<EmitterComponent*> emitters;
    for (int i = 0; i < Emitters; ++i)
        emitters.push_back(MakeEmitter(i)->Get<EmitterComponent>("EmitterComponent"));
    const Measure particles = Run(factory);
    // A snapshot after the last measured frame. It shows whether the pools really were full: 20
    // emitters of 100 should give 2000.
    int live = 0;
    for (EmitterComponent* e : emitters)
    {
        for (Particle& p : e->GetParticles())
            live += p.IsActive() ? 1 : 0;
    }
    // The emitters and their particles go before the reference objects are made, so the second run
    // measures the plain objects alone.
    ClearWorld();

    std::vector<GameObject*> plain;
    // 20 * 100 = 2000 objects, the same number as the particles, which makes the two frame times
    // comparable.
    for (int i = 0; i < Emitters * PoolSize; ++i)
    {
        auto* object = new GameObject("BenchBody", "", false);
        object->AddComponent(new TransformComponent(object));
        auto* physics = new PhysicsComponent(object);
        object->AddComponent(physics);
        physics->SetVelocity({1.0f, 1.0f});
        object->BuildUpdateList();
        object->InitComponents();
        GameObjectFactory::AddObject(object);
    }
    // The same factory, warm-up and frame count as the particle run, so only the objects differ.
    const Measure reference = Run(factory);
    ClearWorld();

    std::printf("particles: %d emitters x %d, %d live, dt 1/144 s\n", Emitters, PoolSize, live);
    std::printf("  emitters and particle objects: %8.1f us per frame, %.2f allocations per frame\n",
                particles.microsecondsPerFrame, particles.allocationsPerFrame);
    std::printf("  reference, %d transform + physics objects: %8.1f us per frame, %.2f allocations per frame\n",
                Emitters * PoolSize, reference.microsecondsPerFrame, reference.allocationsPerFrame);
    // For example, 900 us against 300 us prints 3.00, just within the goal. The goal is only
    // printed: the exit code is 0 whatever the ratio.
    std::printf("  ratio: %.2f (goal at most 3)\n", particles.microsecondsPerFrame / reference.microsecondsPerFrame);
    return 0;
}
