// Heap allocations of a steady frame (counted by replacing operator new) in a room of 200
// sprites, 20 lights, 50 atlas-animated objects and 100 circle colliders with behaviours (half
// of them in contact), each system of the frame counted on its own: the light upload, the two
// collision systems, the object update (sprites, lights, animations, bodies) and the drawing.
// Then every room of the three zones in data/Levels, switched to as in play, with the player
// holding the fire button while the aim turns round, each gem in turn: the frame's systems but
// the drawing (which the first room covers), counted per room. A room that allocates is played
// once more object by object, and the objects that allocate are named.
// Prints the counts per frame and exits with 1 unless every one is zero. Run under Xvfb:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_FrameAllocations
#include "BenchWindow.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/EffectPools.h"
#include "app/Registration.h"
#include "app/WorldUpdate.h"
#include "audio/SoundManager.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "core/Input.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/Camera.h"
#include "graphics/DebugLines.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionUpdate.h"
#include "physics/CollisionVectorClear.h"
#include "physics/PhysicsComponent.h"

#include "AllocationCounter.h"

namespace
{
constexpr float Dt = 1.0f / 144.0f;

class ListenerBehaviorComponent : public BehaviorComponent
{
public:
    explicit ListenerBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, "ListenerBehaviorComponent") {}
    void OnCollision(GameObject*) override { ++heard; }
    long heard = 0;
};

bool OpenRoom()
{
    // A scratch working folder with the game's shaders and art, and an atlas of 8 regions.
    char folder[] = "/tmp/vorine-bench-frame-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0)
        return false;
    for (const char* sub : {"Source", "ArtAssets", "Audio", "Levels", "GameObjectArchetypes"})
    {
        if (symlink((std::string(VORINE_DATA_DIR "/") + sub).c_str(), sub) != 0)
            return false;
    }
    std::filesystem::create_directory("TraceLogs");
    WriteRunAtlas();
    if (!OpenBenchWindow(1920, 1080, false))
        return false;
    glViewport(0, 0, 1920, 1080);
    ScreenWidth = 1920.0f;
    ScreenHeight = 1080.0f;
    RegisterAllTypes();
    return true;
}

GameObject* Place(const char* name, float x, float y)
{
    auto* object = new GameObject(name, "", false);
    auto* transform = new TransformComponent(object);
    object->AddComponent(transform);
    transform->SetTranslation(glm::vec2(x, y));
    return object;
}

GameObject* Finish(GameObject* object, std::vector<GameObject*>& room)
{
    object->BuildUpdateList();
    object->InitComponents();
    GameObjectFactory::AddObject(object);
    room.push_back(object);
    return object;
}

// The player's hand: the fire button held, the cursor going round the middle of the window.
class FiringHand : public KeyStateSource
{
public:
    bool IsKeyDown(int) override { return false; }
    bool IsMouseDown(int button) override { return button == 0; }
    glm::dvec2 GetCursorPosition() override
    {
        return {960.0 + 320.0 * std::cos(angle), 540.0 - 320.0 * std::sin(angle)};
    }
    double angle = 0.0;
};

// The rooms of the three zones, by name.
std::vector<std::string> GameplayRooms()
{
    std::vector<std::string> rooms;
    for (const auto& entry : std::filesystem::directory_iterator("Levels"))
    {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".json" && name.find("Zone") != std::string::npos)
            rooms.push_back(name);
    }
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

// The world objects, in their update order.
std::vector<GameObject*> WorldList()
{
    std::vector<GameObject*> world;
    GameObject* object = nullptr;
    for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
        world.push_back(object);
    return world;
}

// Plays every gameplay room with the player firing each gem in turn: per gem a warm-up (the
// gem's switch, its first shots and impacts, every pool and buffer at its size), then the
// counted frames, each system of the frame counted on its own. A room that allocates is played
// once more with the world update split into its objects, which names them. False when a room
// could not be had or a counted frame allocated.
bool PlayRooms(LightManager* lights)
{
    constexpr int WarmUpFrames = 150;
    constexpr int CountedFrames = 60;
    constexpr float Step = 1.0f / 60.0f;
    SoundManager sound;
    FillEffectPools();
    if (!GameObjectFactory::CreateObject("Fade", true, false) || !GameObjectFactory::CreateObject("Cursor", true, false))
    {
        std::printf("  the archetypes \"Fade\" and \"Cursor\" are missing\n");
        return false;
    }
    CollisionVectorClear contactClear;
    CollisionUpdate collision;
    WorldUpdate world;
    Camera camera;
    FiringHand hand;
    SetKeyStateSource(&hand);
    CollisionUpdate::SetEnabled(true);

    struct Tally
    {
        const char* what;
        long total = 0;
        long frame = 0;
    };
    Tally systems[] = {{"light upload"}, {"contact clear"}, {"collision pass"}, {"object update"},
                       {"deferred sprites"}, {"camera"}, {"destruction"}, {"input, sound"}};
    std::vector<std::pair<std::string, long>> culprits;
    bool counting = false, byObject = false;
    auto measure = [&](Tally& tally, auto&& work) {
        const long before = Allocations.load();
        work();
        tally.frame = Allocations.load() - before;
    };
    // A frame in which an object was made (a drop, a room's reward, a shot that no pool had) is
    // no steady frame: making an object allocates. Such frames are counted apart; the world is
    // compared before and after each frame (outside the counted parts).
    std::vector<GameObject*> before, after;
    auto snapshot = [](std::vector<GameObject*>& into) {
        into.clear();
        GameObject* object = nullptr;
        for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
            into.push_back(object);
        std::sort(into.begin(), into.end());
    };
    int eventFrames = 0;
    // The world update object by object, as the factory walks it ("Fade" last).
    auto updateByObject = [&] {
        GameObject* fade = nullptr;
        for (GameObject* object : WorldList())
        {
            if (object->GetName() == "Fade")
            {
                fade = object;
                continue;
            }
            const long before = Allocations.load();
            object->Update(Step);
            const long made = Allocations.load() - before;
            if (made == 0 || !counting)
                continue;
            const std::string& who = object->GetArchetypeName().empty() ? object->GetName() : object->GetArchetypeName();
            auto known = std::find_if(culprits.begin(), culprits.end(), [&](const auto& c) { return c.first == who; });
            if (known == culprits.end())
                culprits.emplace_back(who, made);
            else
                known->second += made;
        }
        if (fade)
            fade->Update(Step);
    };
    auto frame = [&] {
        if (counting)
            snapshot(before);
        hand.angle += 0.05;
        measure(systems[0], [&] { lights->Update(Step); });
        measure(systems[1], [&] { contactClear.Update(Step); });
        measure(systems[2], [&] { collision.Update(Step); });
        measure(systems[3], [&] { byObject ? updateByObject() : world.Update(Step); });
        measure(systems[4], [&] { GameObjectFactory::ProcessDeferredSprites(); });
        measure(systems[5], [&] { camera.Update(); });
        measure(systems[6], [&] {
            PurgeDestroyedObjects();
            GameObjectFactory::DestroyMarkedObjects();
        });
        measure(systems[7], [&] {
            InputUpdate();
            SoundManager::Update();
        });
        if (!counting)
            return;
        snapshot(after);
        if (!std::includes(before.begin(), before.end(), after.begin(), after.end()))
        {
            ++eventFrames;
            return;
        }
        for (Tally& tally : systems)
            tally.total += tally.frame;
    };
    // Each gem in turn: the gun's gems unlocked, the gem chosen, its warm-up, its counted frames.
    auto playGems = [&] {
        for (int gem = 0; gem < 3; ++gem)
        {
            GameObject* gunObject = GameObjectFactory::FindObject("GunGem");
            auto* gun = gunObject ? gunObject->Get<GunGemBehaviorComponent>("GunGemBehaviorComponent") : nullptr;
            if (gun)
            {
                gun->SetEarthLocked(false);
                gun->SetFireLocked(false);
                gun->SwitchGem(gem);
            }
            counting = false;
            for (int i = 0; i < WarmUpFrames; ++i)
                frame();
            counting = true;
            for (int i = 0; i < CountedFrames; ++i)
                frame();
            counting = false;
        }
    };

    constexpr int Counted = 3 * CountedFrames;
    std::printf("\nHeap allocations per steady frame in the rooms (%d frames each, the player firing each gem)\n",
                Counted);
    bool zero = true;
    for (const std::string& room : GameplayRooms())
    {
        PendingLevelName = room;
        LevelSwitchPending = true;
        if (!SwitchToPendingLevel())
        {
            std::printf("  %-22s not switched to\n", room.c_str());
            zero = false;
            continue;
        }
        for (Tally& tally : systems)
            tally.total = 0;
        eventFrames = 0;
        playGems();
        long total = 0;
        for (const Tally& tally : systems)
            total += tally.total;
        const int steady = Counted - eventFrames;
        std::printf("  %-22s %10.2f   (%d frames that made objects not counted)\n", room.c_str(),
                    steady ? static_cast<double>(total) / steady : 0.0, eventFrames);
        if (total == 0)
            continue;
        zero = false;
        for (const Tally& tally : systems)
        {
            if (tally.total)
                std::printf("      %-30s %8.2f\n", tally.what, static_cast<double>(tally.total) / std::max(steady, 1));
        }
        // Once more with the objects of the world update counted one by one.
        culprits.clear();
        byObject = true;
        playGems();
        byObject = false;
        for (const auto& [who, made] : culprits)
            std::printf("        %-28s %8.2f\n", who.c_str(), static_cast<double>(made) / Counted);
    }
    SetKeyStateSource(nullptr);
    std::printf("  %s\n", zero ? "zero in every room: met" : "not zero: goal missed");
    return zero;
}
}

int main()
{
    if (!OpenRoom())
    {
        std::fprintf(stderr, "no OpenGL 4.4 context (run under xvfb-run)\n");
        return 1;
    }
    rttr::registration::class_<ListenerBehaviorComponent>("ListenerBehaviorComponent");
    GraphicsEngine::ResetProjection();
    auto* renderer = new GraphicsEngine();
    auto* lights = new LightManager();
    // The lights write their shadow lines into the engine's debug buffer every frame, as in the game.
    LightDebugLines = new DebugLines();
    auto* factory = new GameObjectFactory();
    CollisionUpdate collision;
    CollisionUpdate::SetEnabled(true);

    std::vector<GameObject*> room;
    Finish(Place("CameraMain", 0, 0), room);
    for (int i = 0; i < 200; ++i)
    {
        GameObject* o = Place("Sprite", static_cast<float>(i * 37 % 1800 - 900), static_cast<float>(i * 53 % 1000 - 500));
        auto* sprite = new SpriteComponent(o);
        o->AddComponent(sprite);
        sprite->SetSpritePath("ArtAssets/UI_LevelEditor/UI_noTexture.png");
        Finish(o, room);
    }
    for (int i = 0; i < 20; ++i)
    {
        GameObject* o = Place("Lamp", static_cast<float>(i * 97 % 1800 - 900), static_cast<float>(i * 61 % 1000 - 500));
        auto* light = new LightSourceComponent(o);
        o->AddComponent(light);
        light->radius = 200.0f;
        light->luminosity = 1.0f;
        light->color = glm::vec4(1.0f, 0.6f, 0.3f, 1.0f);
        Finish(o, room);
    }
    std::vector<AnimationManagerComponent*> managers;
    for (int i = 0; i < 50; ++i)
    {
        GameObject* o = Place("Runner", static_cast<float>(i * 71 % 1800 - 900), static_cast<float>(i * 29 % 1000 - 500));
        auto* sprite = new SpriteComponent(o);
        o->AddComponent(sprite);
        sprite->SetSpritePath("Sheet.png");
        auto* manager = new AnimationManagerComponent(o);
        o->AddComponent(manager);
        auto* animation = new AnimationComponent(o);
        o->AddComponent(animation);
        animation->SetName("Run");
        animation->sheetPath = "Sheet.png";
        animation->SetFramesPerSecond(24.0f);
        Finish(o, room);
        manager->SetAnimation("Run", false);
    }
    for (int i = 0; i < 100; ++i)
    {
        // Pairs: the second of each pair overlaps the first; all are static, so the room stays.
        const int pair = i / 2;
        const float x = static_cast<float>(pair % 10) * 120.0f - 600.0f + (i % 2) * 8.0f;
        const float y = static_cast<float>(pair / 10) * 120.0f - 300.0f;
        GameObject* o = Place("Body", x, y);
        auto* circle = new CircleColliderComponent(o);
        o->AddComponent(circle);
        circle->SetRadius(10.0f);
        o->AddComponent(new ListenerBehaviorComponent(o));
        Finish(o, room);
        o->Get<PhysicsComponent>("PhysicsComponent")->SetStatic(1);
    }
    Camera camera;

    struct Part
    {
        const char* what;
        long total = 0;
    } parts[] = {{"light upload"}, {"contact clear"}, {"collision pass"}, {"object update"}, {"drawing"}};
    auto measure = [&](Part& part, auto&& work) {
        const long before = Allocations.load();
        work();
        part.total += Allocations.load() - before;
    };
    auto frame = [&](bool count) {
        Part scratch[5];
        Part* into = count ? parts : scratch;
        measure(into[0], [&] { lights->Update(Dt); });
        measure(into[1], [&] { CollisionVectorClear::UpdateObjects(room, Dt); });
        measure(into[2], [&] { CollisionUpdate::UpdateObjects(room, Dt); });
        measure(into[3], [&] { factory->Update(Dt); });
        measure(into[4], [&] {
            camera.Update();
            renderer->Update(Dt);
        });
    };
    // The software renderer takes a good part of a second per frame: a few frames do.
    for (int i = 0; i < 12; ++i)
        frame(false);  // every buffer reaches its size
    constexpr int Frames = 24;
    for (int i = 0; i < Frames; ++i)
        frame(true);

    std::printf("Heap allocations per steady frame (%d frames; 200 sprites, 20 lights, 50 animated, "
                "100 colliders)\n",
                Frames);
    bool zero = true;
    double sum = 0.0;
    for (const Part& part : parts)
    {
        const double perFrame = static_cast<double>(part.total) / Frames;
        std::printf("  %-16s %10.2f\n", part.what, perFrame);
        sum += perFrame;
        zero = zero && part.total == 0;
    }
    std::printf("  %-16s %10.2f\n  %s\n", "whole frame", sum, zero ? "zero: met" : "not zero: goal missed");

    // The synthetic room leaves the world before the game's rooms come.
    for (GameObject* object : room)
    {
        GameObjectFactory::RemoveObject(object);
        GameObjectFactory::DeferDelete(object);
    }
    GameObjectFactory::FlushDeferredDeletes();
    const bool roomsZero = PlayRooms(lights);
    return zero && roomsZero ? 0 : 1;
}
