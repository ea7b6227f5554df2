// The player holding the fire button at a wall for 5,000 fixed steps of 1/60 s, per gem (Normal,
// Fire, Earth): the collision pass plus the object update of every step, against the same room
// whose bullets are plain moving circles (the same number in flight, sent back to the gun when
// they reach the wall). Counters: heap allocations per shot over the steady steps (after the
// first 1,000 of each iteration; a shot is a bullet leaving the gun, or a circle sent back to
// it) and, on the firing runs, the number of impacts.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>
#include <unistd.h>

#include "BenchWindow.h"
#include "app/EffectPools.h"
#include "app/Registration.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "particles/EmitterComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/CollisionVectorClear.h"
#include "physics/PhysicsComponent.h"

// Atomic because operator new below counts for every thread of the program, not only the one
// running the benchmark.
static std::atomic<long> Allocations{0};

// Replaces the global allocation function for the whole program. The standard array form forwards
// here as well, so containers and new[] are counted; direct malloc calls are not.
void* operator new(std::size_t size)
{
    ++Allocations;
    // malloc(0) may return null, which would be taken for a failure, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{
constexpr float Dt = 1.0f / 60.0f;
constexpr int Steps = 5000;
// Of the 5,000 steps of an iteration the first 1,000 are left out, so 4,000 count towards the
// allocations and shots.
constexpr int WarmUp = 1000;
const glm::vec2 WallAt(700.0f, 0.0f);

// The left button held, the mouse on the wall.
class Trigger : public KeyStateSource
{
public:
    bool IsKeyDown(int) override { return false; }
    bool IsMouseDown(int button) override { return button == 0; }
    // 960, 540 is the middle of a 1920 by 1080 screen; adding the wall's x puts the cursor at
    // 1660, 540.
    glm::dvec2 GetCursorPosition() override { return {960.0 + WallAt.x, 540.0}; }
};

// Makes a physics circle and adds it to the world list, but not to the level's. The caller must
// add it to the level too, since the collision passes in Step walk only that list.
GameObject* Body(const char* name, glm::vec2 at, float radius, bool trigger, bool isStatic)
{
    GameObject* o = GameObjectFactory::NewObject(name, true);
    o->AddComponent(new TransformComponent(o));
    auto* physics = new PhysicsComponent(o);
    o->AddComponent(physics);
    auto* circle = new CircleColliderComponent(o);
    o->AddComponent(circle);
    circle->SetRadius(radius);
    circle->SetTrigger(trigger);
    physics->SetStatic(isStatic ? 1 : 0);
    o->BuildUpdateList();
    o->InitComponents();
    o->Get<TransformComponent>("TransformComponent")->SetTranslation(at);
    GameObjectFactory::AddObject(o);
    return o;
}

std::vector<GameObject*> World()
{
    std::vector<GameObject*> world;
    GameObject* object = nullptr;
    for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
        world.push_back(object);
    return world;
}

// The setting of one benchmark run: a level with a wall, the held trigger, and the objects to be
// deleted at the end. The destructor undoes the shared state, so the next run starts from an empty
// room.
struct Room
{
    Room()
    {
        // Window, types and effect pools are set up once per process, though each run builds its
        // own Room. The working folder is changed before the pools are filled.
        static bool ready = false;
        if (!ready)
        {
            ready = true;
            OpenBenchWindow(640, 360, false);
            RegisterAllTypes();
            if (chdir(VORINE_DATA_DIR) != 0)
                std::abort();
            FillEffectPools();
        }
        CurrentLevel = new Level("FiringRange", "");
        // The input layer is given the address of a member of this Room. The destructor sets the
        // source back to null, so no pointer to a dead trigger remains.
        SetKeyStateSource(&trigger);
        CollisionUpdate::SetEnabled(true);
        DodgeRollComponent::ResetSharedTiming();
        wall = Body("Wall", WallAt, 200.0f, false, true);
        CurrentLevel->AddObject(wall);
    }
    ~Room()
    {
        // The level's list is emptied before the level is deleted, so the level's destructor finds
        // no objects in it. The Room itself deletes the created objects and the wall below.
        CurrentLevel->GetObjects().clear();
        delete CurrentLevel;
        CurrentLevel = nullptr;
        for (GameObject* o : created)
        {
            GameObjectFactory::RemoveObject(o);
            GameObjectFactory::DeferDelete(o);
        }
        GameObjectFactory::RemoveObject(wall);
        GameObjectFactory::DeferDelete(wall);
        GameObjectFactory::FlushDeferredDeletes();
        // The pools are filled once and outlive the Room, so their objects are switched off, not
        // deleted. Effects left active would otherwise be counted in the next run.
        for (auto* pool : {&ImpactFxPool, &ExplosionPool, &PlayerBulletExplosionPool, &ImpactFireFxPool})
            for (GameObject* o : *pool)
                o->SetActive(false);
        SetKeyStateSource(nullptr);
    }
    // One fixed step. Old contacts are cleared before the collision pass records new ones, and the
    // objects update after it, so they see this step's contacts. Input is refreshed last, for the
    // next step.
    void Step()
    {
        std::vector<GameObject*>& listed = CurrentLevel->GetObjects();
        CollisionVectorClear::UpdateObjects(listed, Dt);
        CollisionUpdate::UpdateObjects(listed, Dt);
        GameObject* object = nullptr;
        // Looks each object up by index and not through an iterator, which would not survive the
        // list growing while an object updates.
        for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
            object->Update(Dt);
        InputUpdate();
    }
    Trigger trigger;
    GameObject* wall = nullptr;
    std::vector<GameObject*> created;
};

// Component names indexed by gem number: 0 is Basic, 1 is Earth and 2 is Fire. The same number
// goes to SwitchGem, so the order must match.
const char* const Emitters[] = {"Basic", "Earth", "Fire"};

void Firing(benchmark::State& state)
{
    const int gem = static_cast<int>(state.range(0));
    Room room;
    GameObject* player = GameObjectFactory::CreateObject("Player", true, false);
    GameObject* gunObject = GameObjectFactory::CreateObject("GunGem", true, false);
    room.created = {player, gunObject};
    auto* gun = gunObject->Get<GunGemBehaviorComponent>("GunGemBehaviorComponent");
    gun->SetEarthLocked(false);
    gun->SetFireLocked(false);
    gun->SwitchGem(gem);
    CurrentLevel->AddObject(player);
    auto* emitter = dynamic_cast<EmitterComponent*>(gunObject->GetComponentByName(Emitters[gem]));
    // The bullets join the level's list because the collision passes see nothing else; without
    // this they would never be tested against the wall.
    for (Particle& p : emitter->GetParticles())
        CurrentLevel->AddObject(p.object);
    long allocations = 0, impacts = 0, inFlight = 0, shots = 0;
    // Whether each particle was active after the previous step. It lives across iterations, so a
    // bullet still in flight at the end of one is not a new shot in the next.
    std::vector<bool> flying(emitter->GetParticles().size(), false);
    for (auto _ : state)
    {
        long start = Allocations.load();
        for (int i = 0; i < Steps; ++i)
        {
            // Restarts the allocation count at step 1,000, which drops what the warm-up allocated.
            if (i == WarmUp)
                start = Allocations.load();
            room.Step();
            size_t k = 0;
            for (Particle& p : emitter->GetParticles())
            {
                const bool active = p.object->IsActive();
                inFlight += active ? 1 : 0;
                // A shot is a change from inactive to active. A particle seen as off, on, on, off,
                // on gives two shots. The flags are kept up during the warm-up too, so a bullet
                // already flying at step 1,000 is not counted.
                shots += i >= WarmUp && active && !flying[k] ? 1 : 0;
                flying[k++] = active;
            }
        }
        allocations += Allocations.load() - start;
    }
    // Counts the pool's effects that are still active when the timing has ended.
    for (GameObject* o : ImpactFxPool)
        impacts += o->IsActive() ? 1 : 0;
    // The sum covers all steps, warm-up included, hence the division by Steps: 30,000 over 5,000
    // steps and 3 iterations is 2 in flight.
    state.counters["in flight"] = static_cast<double>(inFlight) / Steps / state.iterations();
    state.counters["allocs/shot"] = shots ? static_cast<double>(allocations) / shots : 0.0;
    state.counters["fx active"] = static_cast<double>(impacts);
}

void PlainCircles(benchmark::State& state)
{
    const int gem = static_cast<int>(state.range(0));
    Room room;
    // As many as the firing run keeps in flight on average (its "in flight" counter).
    const int inFlight = gem == 2 ? 4 : (gem == 0 ? 2 : 1);
    for (int i = 0; i < inFlight; ++i)
    {
        // The circles start 90 apart, at 80, 170, 260 and 350, so they reach the wall one after
        // another.
        GameObject* o = Body("Circle", glm::vec2(80.0f + i * 90.0f, 0.0f), 14.0f, true, false);
        o->Get<PhysicsComponent>("PhysicsComponent")->SetVelocity(glm::vec2(900.0f, 0.0f));
        CurrentLevel->AddObject(o);
        room.created.push_back(o);
    }
    long allocations = 0, shots = 0;
    for (auto _ : state)
    {
        long start = Allocations.load();
        for (int i = 0; i < Steps; ++i)
        {
            if (i == WarmUp)
                start = Allocations.load();
            room.Step();
            for (GameObject* o : room.created)
            {
                auto* t = o->Get<TransformComponent>("TransformComponent");
                // 700 - 200 = 500 is the near edge of the wall. At 900 units a second a step
                // covers 15 units, so the 420 units from the gun take about 28 steps.
                if (t->GetTranslation().x > WallAt.x - 200.0f)
                {
                    // Only the position is reset; the circle keeps its velocity and flies on from
                    // the gun.
                    t->SetTranslationXY(80.0f, 0.0f);
                    shots += i >= WarmUp ? 1 : 0;
                }
            }
        }
        allocations += Allocations.load() - start;
    }
    state.counters["allocs/shot"] = shots ? static_cast<double>(allocations) / shots : 0.0;
}
}

// The arguments 0, 2, 1 run the gems in the order Normal, Fire, Earth. Three fixed iterations give
// every run the same 15,000 steps.
BENCHMARK(Firing)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainCircles)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
