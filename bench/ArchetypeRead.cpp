// Reading and building a set of 50 archetypes: the reader (parse, then create every component by
// reflection and set every property through its setter) against RapidJSON's own parse of the same
// files. The ratio is the cost of reflection over parsing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <rapidjson/document.h>
#include <rapidjson/filereadstream.h>
#include <rttr/registration>
#include <unistd.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "app/Registration.h"
#include "core/TransformComponent.h"
#include "serialization/ArchetypeFile.h"

namespace
{
// A component with properties of the common forms, about as many as a gameplay behaviour has.
class BenchComponent : public Component
{
public:
    explicit BenchComponent(GameObject* parent) : Component(parent, "BenchComponent") {}
    // Velocity is registered through this getter and its setter, so setting it by reflection makes
    // a call, while the other properties are written through plain member pointers.
    const glm::vec2& GetVelocity() const { return velocity; }
    void SetVelocity(const glm::vec2& value) { velocity = value; }

    float speed = 1.0f;
    float range = 2.0f;
    int damage = 3;
    bool active = true;
    std::string target = "Player";
    glm::vec2 velocity{0.0f, 0.0f};
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<float> timings{0.1f, 0.2f, 0.3f};
    std::vector<glm::vec2> path{{0.0f, 0.0f}, {10.0f, 5.0f}};
    std::vector<std::string> names{"A", "B"};
    std::map<std::string, std::string> sounds{{"HitSFX", "Audio\\hit.wav"}, {"DieSFX", "Audio\\die.wav"}};

    // Tells RTTR the base class, so it can find the derived type behind a Component pointer and
    // reach the properties registered for it.
    RTTR_ENABLE(Component)
};

constexpr int ArchetypeCount = 50;
// Names and Paths are filled together in the same order: one loader takes the bare name, the other
// opens the file path, which is relative to the working folder.
std::vector<std::string> Names;
std::vector<std::string> Paths;

// Both benchmarks call this before their timed loop. The first call does the work and later ones
// return at once, so either benchmark can be filtered out or run first.
void MakeArchetypes()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    RegisterAllTypes();
    using namespace rttr;
    // With as_raw_ptr the constructor yields a plain pointer instead of RTTR's default shared_ptr,
    // which would delete the component when the last copy went away.
    registration::class_<BenchComponent>("BenchComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Speed", &BenchComponent::speed)
        .property("Range", &BenchComponent::range)
        .property("Damage", &BenchComponent::damage)
        .property("Active", &BenchComponent::active)
        .property("Target", &BenchComponent::target)
        .property("Velocity", &BenchComponent::GetVelocity, &BenchComponent::SetVelocity)
        .property("Tint", &BenchComponent::tint)
        .property("Timings", &BenchComponent::timings)
        .property("Path", &BenchComponent::path)
        .property("Names", &BenchComponent::names)
        .property("Sounds", &BenchComponent::sounds);

    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vorine-bench-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0)
        std::abort();
    // Static, so the captureless exit handler can use it. It is built before atexit is called, so
    // it is destroyed only after the handler has run.
    static const std::string folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    std::filesystem::create_directories("GameObjectArchetypes");
    for (int i = 0; i < ArchetypeCount; ++i)
    {
        const std::string name = "Bench_" + std::to_string(i);
        GameObject object(name, "", false);
        auto* transform = new TransformComponent(&object);
        transform->SetTranslation(glm::vec2(i * 10.5f, -i * 3.25f));
        object.AddComponent(transform);
        // One to three behaviour-sized components, so the set has 100 components in all.
        for (int c = 0; c < 1 + i % 3; ++c)
        {
            auto* bench = new BenchComponent(&object);
            // Varies the saved value: archetype 4's second component (c = 1) gets 0.5.
            bench->speed = 0.1f * static_cast<float>(i + c);
            object.AddComponent(bench);
        }
        if (!SaveArchetype(&object).Done())
            std::abort();
        Names.push_back(name);
        Paths.push_back("GameObjectArchetypes/" + name + ".json");
    }
}

void SetPerArchetype(benchmark::State& state)
{
    // The rate is archetypes per second, and kInvert turns it into seconds per archetype: 200
    // iterations are 10,000 archetypes, so 0.5 s gives 50 us.
    state.counters["per_archetype"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * ArchetypeCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RapidJsonParse(benchmark::State& state)
{
    MakeArchetypes();
    for (auto _ : state)
    {
        for (const std::string& path : Paths)
        {
            FILE* file = std::fopen(path.c_str(), "rb");
            char buffer[1000];
            rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
            // A fresh document for each file keeps its allocation and release inside the measured
            // time.
            rapidjson::Document document;
            document.ParseStream(stream);
            benchmark::DoNotOptimize(document.MemberCount());
            std::fclose(file);
        }
    }
    SetPerArchetype(state);
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMicrosecond);

void BM_LoadArchetypeFile(benchmark::State& state)
{
    MakeArchetypes();
    for (auto _ : state)
    {
        for (const std::string& name : Names)
        {
            GameObject* object = LoadArchetypeFile(name, false, false);
            benchmark::DoNotOptimize(object);
            // The delete is timed too, as the document's destruction is in the parse benchmark.
            delete object;
        }
    }
    SetPerArchetype(state);
}
BENCHMARK(BM_LoadArchetypeFile)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
