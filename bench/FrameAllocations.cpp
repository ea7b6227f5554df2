// Heap allocations of a steady frame (counted by replacing operator new) in a room of 200
// sprites, 20 lights, 50 atlas-animated objects and 100 circle colliders with behaviours (half
// of them in contact), each system of the frame counted on its own: the light upload, the two
// collision systems, the object update (sprites, lights, animations, bodies) and the drawing.
// Prints the counts per frame and exits with 1 unless every one is zero. Run under Xvfb:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/bench_FrameAllocations
#include "BenchWindow.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Registration.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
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
    if (symlink(VORINE_DATA_DIR "/Source", "Source") != 0 || symlink(VORINE_DATA_DIR "/ArtAssets", "ArtAssets") != 0)
        return false;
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
    return zero ? 0 : 1;
}
