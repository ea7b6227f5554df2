// The collision frame (contact clear + pass) over scenes of circle colliders, and the same scenes
// through Box2D as the reference.
//
// Scene of n circles (radius 10): two thirds stand on a grid 50 px apart, touching nothing; each
// of the remaining third overlaps one of them. Behind them, `pooled` switched-off pooled objects
// with circle colliders (bullets, effects) that the pass has to step over. Bodies are static so
// the scene is the same in every iteration; contacts are still found, recorded and handed to the
// response. VorineCollisionFrame gives every circle a behaviour that hears of its contacts, as in
// the game; VorineNoBehaviours leaves them out.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "app/Registration.h"
#include "core/TransformComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/CollisionVectorClear.h"
#include "physics/PhysicsComponent.h"

#ifdef VORINE_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace
{
constexpr float Radius = 10.0f;
constexpr float Spacing = 50.0f;
constexpr float Dt = 1.0f / 60.0f;

struct Placement
{
    glm::vec2 position;
    bool active;
};

std::vector<Placement> Layout(int count, int pooled)
{
    std::vector<Placement> out;
    const int apart = count - count / 3;
    const int columns = 40;
    for (int i = 0; i < apart; ++i)
        out.push_back({{(i % columns) * Spacing, (i / columns) * Spacing}, true});
    for (int i = 0; i < count / 3; ++i)
        out.push_back({out[static_cast<size_t>(i)].position + glm::vec2(5.0f, 0.0f), true});
    for (int i = 0; i < pooled; ++i)
        out.push_back({{-1000.0f, -1000.0f}, false});
    return out;
}

// Every object of the game that collides has a behaviour that hears of its contacts.
class QuietBehaviorComponent : public BehaviorComponent
{
public:
    explicit QuietBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, "QuietBehaviorComponent") {}
    void OnCollision(GameObject* other) override { ++heard; }
    long heard = 0;
};

struct VorineScene
{
    VorineScene(int count, int pooled, bool behaviours)
    {
        for (const Placement& p : Layout(count, pooled))
        {
            auto* o = new GameObject("Circle", "", false);
            o->AddComponent(new TransformComponent(o));
            auto* circle = new CircleColliderComponent(o);
            o->AddComponent(circle);
            circle->SetRadius(Radius);
            if (behaviours)
                o->AddComponent(new QuietBehaviorComponent(o));
            o->InitComponents();
            o->Get<TransformComponent>()->SetTranslation(p.position);
            o->Get<PhysicsComponent>()->SetStatic(1);
            if (!p.active)
                o->ClearActiveFlag();
            objects.push_back(o);
        }
    }
    ~VorineScene()
    {
        for (GameObject* o : objects)
            delete o;
    }
    std::vector<GameObject*> objects;
};

void VorineFrame(benchmark::State& state, bool behaviours)
{
    const int count = static_cast<int>(state.range(0));
    const int pooled = static_cast<int>(state.range(1));
    VorineScene scene(count, pooled, behaviours);
    CollisionUpdate::SetEnabled(true);
    size_t contacts = 0;
    for (auto _ : state)
    {
        CollisionVectorClear::UpdateObjects(scene.objects, Dt);
        CollisionUpdate::UpdateObjects(scene.objects, Dt);
        benchmark::ClobberMemory();
    }
    for (GameObject* o : scene.objects)
        if (auto* c = o->Get<CircleColliderComponent>())
            contacts += c->contacts.size();
    state.counters["contacts"] = static_cast<double>(contacts / 2);
    state.SetComplexityN(count);
}

#ifdef VORINE_HAVE_BOX2D
// The same circles as dynamic bodies without gravity whose fixtures are sensors: Box2D finds and
// reports the overlaps and integrates, but resolves nothing, so the scene stays the same. Pooled
// objects are disabled bodies, as a pool would keep them.
class CountContacts : public b2ContactListener
{
public:
    void BeginContact(b2Contact*) override { ++begun; }
    long begun = 0;
};

void Box2DStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int pooled = static_cast<int>(state.range(1));
    b2World world(b2Vec2(0.0f, 0.0f));
    CountContacts listener;
    world.SetContactListener(&listener);
    b2CircleShape shape;
    shape.m_radius = Radius;
    for (const Placement& p : Layout(count, pooled))
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(p.position.x, p.position.y);
        def.allowSleep = false;
        def.enabled = p.active;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.isSensor = true;
        fixture.density = 1.0f;
        body->CreateFixture(&fixture);
    }
    world.Step(Dt, 8, 3);  // the first step builds the contact list
    for (auto _ : state)
    {
        world.Step(Dt, 8, 3);
        benchmark::ClobberMemory();
    }
    int touching = 0;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
        touching += c->IsTouching() ? 1 : 0;
    state.counters["contacts"] = touching;
    state.SetComplexityN(count);
}
#endif

// Keeps every run's time per iteration for the growth table printed after the console output.
class Collect : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the median stands for the run.
        for (const Run& run : runs)
        {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration && !medians.count(name))
                times[name] = run.GetAdjustedCPUTime();
            if (medians.count(name))
                times[name] = medians[name];
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // microseconds
    std::map<std::string, double> medians;
};

const std::vector<int> Counts{50, 100, 200, 400, 800};
const std::vector<int> Pools{0, 1000, 5000};

void PrintGrowth(const Collect& collect, const char* family)
{
    std::printf("\n%s: CPU time per frame (us), and growth against the count before it\n", family);
    std::printf("%8s", "circles");
    for (int pool : Pools)
        std::printf("   pooled %-5d  growth", pool);
    std::printf("\n");
    for (size_t i = 0; i < Counts.size(); ++i)
    {
        std::printf("%8d", Counts[i]);
        for (int pool : Pools)
        {
            auto name = [&](int n) { return std::string(family) + "/" + std::to_string(n) + "/" + std::to_string(pool); };
            auto it = collect.times.find(name(Counts[i]));
            if (it == collect.times.end())
            {
                std::printf("   %12s  %6s", "-", "-");
                continue;
            }
            double growth = 0.0;
            if (i > 0)
            {
                auto before = collect.times.find(name(Counts[i - 1]));
                if (before != collect.times.end() && before->second > 0)
                    growth = it->second / before->second;
            }
            if (i > 0)
                std::printf("   %12.1f  %5.2fx", it->second, growth);
            else
                std::printf("   %12.1f  %6s", it->second, "");
        }
        std::printf("\n");
    }
}

// The collision frame against Box2D's step on the same bodies, from the same run.
void PrintRatios(const Collect& collect, const char* family)
{
    std::printf("\n%s / Box2DStep (goal: at most 1x up to 400 circles, 2x at 800)\n", family);
    std::printf("%8s", "circles");
    for (int pool : Pools)
        std::printf("   pooled %-5d", pool);
    std::printf("\n");
    for (int n : Counts)
    {
        std::printf("%8d", n);
        for (int pool : Pools)
        {
            const std::string suffix = "/" + std::to_string(n) + "/" + std::to_string(pool);
            auto ours = collect.times.find(std::string(family) + suffix);
            auto box2d = collect.times.find("Box2DStep" + suffix);
            if (ours == collect.times.end() || box2d == collect.times.end() || box2d->second <= 0)
            {
                std::printf("   %12s", "-");
                continue;
            }
            const double ratio = ours->second / box2d->second;
            const double goal = n <= 400 ? 1.0 : 2.0;
            std::printf("   %10.2fx%s", ratio, ratio <= goal ? " " : "!");
        }
        std::printf("\n");
    }
}
}

int main(int argc, char** argv)
{
    RegisterAllTypes();
    for (int pool : Pools)
    {
        for (int n : Counts)
        {
            benchmark::RegisterBenchmark("VorineCollisionFrame", VorineFrame, true)
                ->Args({n, pool})
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("VorineNoBehaviours", VorineFrame, false)
                ->Args({n, pool})
                ->Unit(benchmark::kMicrosecond);
#ifdef VORINE_HAVE_BOX2D
            benchmark::RegisterBenchmark("Box2DStep", Box2DStep)->Args({n, pool})->Unit(benchmark::kMicrosecond);
#endif
        }
    }
    benchmark::Initialize(&argc, argv);
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    PrintGrowth(collect, "VorineCollisionFrame");
    PrintGrowth(collect, "VorineNoBehaviours");
#ifdef VORINE_HAVE_BOX2D
    PrintGrowth(collect, "Box2DStep");
    PrintRatios(collect, "VorineCollisionFrame");
    PrintRatios(collect, "VorineNoBehaviours");
#else
    std::printf("\nBox2D reference not built (libbox2d-dev not found).\n");
#endif
    benchmark::Shutdown();
    return 0;
}
