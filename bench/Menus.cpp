// One frame of the factory's update over 5,000 world objects, without and with the menus and the
// heads-up display on top: 20 buttons (each tests the mouse against its box and looks up the
// camera) and 12 HUD elements (five hearts, four key displays, the gem and weapon displays and an
// energy bar) reading a player's pools and inventory. The counter "added_us" is what they add
// to a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "behaviors/PoolComponent.h"
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "app/Registration.h"
#include "core/TransformComponent.h"
#include "ui/DisplayBarComponent.h"
#include "ui/GemDisplayComponent.h"
#include "ui/HeartComponent.h"
#include "ui/KeyDisplayComponent.h"
#include "ui/MenuComponent.h"

namespace
{
// Creates an object, completes it with the listed components in their order, and hands it to the
// factory. Settings made through the returned pointer therefore come after InitComponents.
GameObject* Make(const std::string& archetype, const std::vector<std::string>& classes)
{
    GameObject* object = GameObjectFactory::NewObject(archetype, false);
    for (const std::string& name : classes)
    {
        // A component the object already has is kept, so a class is not added twice.
        if (!object->GetComponent(name))
            object->AddComponent(CreateComponentByName(name, object));
    }
    object->BuildUpdateList();
    object->InitComponents();
    GameObjectFactory::AddObject(object);
    return object;
}

// One complete scene for one measurement. It fills the global object list and CurrentLevel, so two
// must not be alive at once; the destructor empties both for the next one.
struct World
{
    World()
    {
        // The static initialiser runs once per process, although a new World is built for every
        // measurement: types are registered and the window opened only the first time.
        static GLFWwindow* window = [] {
            RegisterAllTypes();
            return OpenBenchWindow(1920, 1080, false);
        }();
        (void)window;
        level = new Level("Room", "");
        CurrentLevel = level;
        for (int i = 0; i < 5000; ++i)
            Make("Thing" + std::to_string(i), {"TransformComponent"});
        // The camera and the player end up in two lists, the factory's and the level's, which the
        // destructor has to take into account.
        level->AddObject(Make("CameraMain", {"TransformComponent"}));
        GameObject* player = Make("Player", {"TransformComponent", "PoolComponent", "InventoryComponent"});
        auto* pool = player->Get<PoolComponent>("PoolComponent");
        // The hearts and the energy bar are given this pool name and the object name "Player", so
        // the strings must stay the same in both places.
        pool->SetName("Health");
        pool->max = 100;
        pool->curr = 60;
        level->AddObject(player);
    }
    // Adds 32 objects to the 5,002 from the constructor: 20 buttons and 12 HUD elements. They go
    // to the factory only, not to the level.
    void AddMenusAndHud()
    {
        for (int i = 0; i < 20; ++i)
        {
            GameObject* button = Make("Button", {"TransformComponent", "MenuComponent"});
            // Half extents, so the button's box is 384 by 64.
            button->Get<MenuComponent>("MenuComponent")->SetHalfSize({192, 32});
        }
        for (int i = 0; i < 5; ++i)
        {
            auto* heart = Make("Heart", {"TransformComponent", "SpriteComponent", "UIPopComponent", "HeartComponent"})
                              ->Get<HeartComponent>("HeartComponent");
            heart->SetObject("Player");
            heart->SetPoolName("Health");
            heart->SetIndex(i);
            heart->SetHeartCount(5);
        }
        for (int i = 0; i < 4; ++i)
            Make("Key", {"TransformComponent", "SpriteComponent", "SimpleAnimationComponent", "UIPopComponent",
                         "KeyDisplayComponent"})
                ->Get<KeyDisplayComponent>("KeyDisplayComponent")
                ->SetType(i);
        auto* gems = Make("Gems", {"TransformComponent", "SpriteComponent", "SimpleAnimationComponent", "UIPopComponent",
                                   "GemDisplayComponent"})
                         ->Get<GemDisplayComponent>("GemDisplayComponent");
        gems->SetPlayerName("Player");
        gems->SetNumIndices(4);
        gems->SetIndices(std::vector<int>(16, 1));
        Make("Weapon", {"TransformComponent", "SpriteComponent", "SimpleAnimationComponent", "GunGemUIComponent"});
        auto* bar = Make("Bar", {"TransformComponent", "DisplayBarComponent"})->Get<DisplayBarComponent>("DisplayBarComponent");
        bar->SetObject("Player");
        bar->SetPoolName("Health");
        bar->SetBackground("CameraMain");
    }
    ~World()
    {
        CurrentLevel = nullptr;
        std::vector<GameObject*> world;
        // Swapping leaves the global list empty and gives the loop a private copy, so changes to
        // the global list cannot disturb the iteration.
        world.swap(GameObjectFactory::WorldObjects);
        for (GameObject* object : world)
            GameObjectFactory::DeferDelete(object);
        GameObjectFactory::FlushDeferredDeletes();
        // The level still lists the camera and the player, which have just been deleted with the
        // rest. The pointers are dropped here, before the level itself goes.
        level->GetObjects().clear();
        delete level;
    }
    Level* level = nullptr;
};

// Returns the mean wall-clock time of a frame, input update included: 50 frames in 10,000
// microseconds give 200. The frame count must be above zero, as it is the divisor.
double MicrosecondsPerFrame(GameObjectFactory& factory, int frames)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
    {
        factory.Update(0.007f);
        InputUpdate(); // the end of the frame, as the main loop does
    }
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

// Each round measures a plain world and then one with menus, so slow drift in the machine's speed
// affects both sums alike. The benchmark's own time also includes building and destroying the
// worlds; the counters hold the per-frame figures.
void MenusAndHudOnTopOfTheWorld(benchmark::State& state)
{
    GameObjectFactory factory;
    double plain = 0.0, withMenus = 0.0;
    long rounds = 0;
    for (auto _ : state)
    {
        {
            World world;
            // One full frame runs before the clock starts, which keeps first-frame work out of the
            // average.
            InputUpdate();
            factory.Update(0.007f);
            plain += MicrosecondsPerFrame(factory, 50);
        }
        {
            // The previous block has closed, so the plain world is already destroyed when this one
            // is built.
            World world;
            world.AddMenusAndHud();
            InputUpdate();
            factory.Update(0.007f);
            withMenus += MicrosecondsPerFrame(factory, 50);
        }
        ++rounds;
    }
    // The sums hold one per-frame mean per round, so dividing by the rounds averages them. With
    // sums of 1,000 and 1,100 over five rounds, the counters show 200, 220, 20 added and a ratio
    // of 1.1; the ratio needs no division because the rounds cancel out.
    state.counters["plain_us"] = plain / rounds;
    state.counters["menus_us"] = withMenus / rounds;
    state.counters["added_us"] = (withMenus - plain) / rounds;
    state.counters["ratio"] = withMenus / plain;
}
// The fixed count gives five rounds, that is ten worlds and 250 timed frames for each variant.
BENCHMARK(MenusAndHudOnTopOfTheWorld)->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK_MAIN();
