#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
using scene::Rgb;
using scene::View;

// A box of world coordinates.
struct Box
{
    int left, bottom, right, top;
};

// The screen pixels of a world box (every pixel once, whatever the window's size).
template <class Visit> void ForEachPixel(const View& view, const Box& box, Visit visit)
{
    for (int y = view.ScreenY(static_cast<float>(box.top)); y <= view.ScreenY(static_cast<float>(box.bottom)); ++y)
    {
        for (int x = view.ScreenX(static_cast<float>(box.left)); x <= view.ScreenX(static_cast<float>(box.right)); ++x)
            visit(x, y);
    }
}

int Count(const scene::Image& shot, const View& view, const Box& box, const std::function<bool(const Rgb&)>& match)
{
    int n = 0;
    ForEachPixel(view, box, [&](int x, int y) { n += match(shot.At(x, y)) ? 1 : 0; });
    return n;
}

double Brightness(const scene::Image& shot, const View& view, const Box& box)
{
    double sum = 0.0;
    int n = 0;
    ForEachPixel(view, box, [&](int x, int y) {
            const Rgb c = shot.At(x, y);
            sum += c.r + c.g + c.b;
            ++n;
    });
    return n ? sum / n : 0.0;
}

bool Red(const Rgb& c) { return c.r > 90 && c.r > c.g + 50 && c.r > c.b + 50; }
bool Blue(const Rgb& c) { return c.b > 90 && c.b > c.r + 50 && c.b > c.g + 30; }
bool Lit(const Rgb& c) { return c.r + c.g + c.b > 90; }

// What the showcase level holds (data/Levels/ParticleTest.json):
const Box AtColorEmitter{-680, -250, -620, -205};   // just above the colour emitter at (-650, -250)
const Box AboveColorEmitter{-690, -110, -610, -30};  // 1.0 to 1.5 s of rising later
const Box BurstFloor{-480, -150, -20, -100};          // the burst's floor, 120 below it at (-250, 0)
const Box BelowBurstFloor{-480, -215, -20, -170};     // nothing falls through it
const Box LitFloor{380, -300, 520, -200};             // the floor under the light particles
const Box UnlitFloor{-720, 200, -580, 300};           // the same floor far from any light
const Box Ring{330, 130, 570, 370};                   // the circle emitter at (450, 250)

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}

// The particle showcase level as the first level: colour-changing particles are red at their
// emitter and blue above it, the burst comes to rest on its floor, the floor is brighter under
// the light particles than the same floor unlit, G switches the circle emitter off and on, and an
// emitter whose particle archetype has no physics writes its trace line. Where even the small
// window's frames are too long for the physics step, the particles' flight is not checked.
TEST(ParticleScene, TheShowcaseLevelShowsEveryKindOfEmitter)
{
    GameDriver game("ParticleScene");
    std::string level = ReadText(std::string(VORINE_DATA_DIR) + "/Levels/ParticleTest.json");
    const std::string name = "\"name\": \"ParticleTest\"";
    ASSERT_NE(level.find(name), std::string::npos);
    level.replace(level.find(name), name.size(), "\"name\": \"Logo1\"");
    // One more emitter, of particles that have no physics body.
    const std::string objects = "\"objects\": [";
    level.replace(level.find(objects), objects.size(),
                  objects + R"({"object": "BrokenParticleEmitter", "objName": "BrokenParticleEmitter", "locked": false,
                                "tile": -1},)");
    game.WriteFile("Levels/Logo1.json", level);
    game.WriteFile("GameObjectArchetypes/NoPhysicsParticle.json",
                   R"({"name": "NoPhysicsParticle", "Components": [{"componentName": "TransformComponent"},
                       {"componentName": "SpriteComponent", "Current Sprite Path": "ArtAssets\\FX\\FX_particle.png"}]})");
    game.WriteFile("GameObjectArchetypes/BrokenParticleEmitter.json",
                   R"({"name": "BrokenParticleEmitter", "Components": [{"componentName": "TransformComponent",
                       "translation": [0.0, 600.0]}, {"componentName": "EmitterComponent", "Emitter Type": 2,
                       "Particle Object": "NoPhysicsParticle", "Max Particle Lifetime": 1.0, "Max Particles": 1}]})");
    game.Start();
    ASSERT_NE(game.WaitForWindow(), 0u) << "stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    ASSERT_TRUE(game.Focus());

    // Up once the fade is over: the floor under the lights shows.
    scene::Image shot;
    View view = scene::CurrentView(game);
    auto shown = [&]() { return scene::Capture(game, "shown.png", shot) && Count(shot, view, LitFloor, Lit) > 100; };
    ASSERT_TRUE(scene::WaitForScene(game, shown)) << "stderr:\n" << game.Stderr();
    // Particles move by physics: frames must be short (see MakeWindowSmall).
    ASSERT_TRUE(scene::MakeWindowSmall(game));
    view = scene::CurrentView(game);

    // Physics drops frames longer than 0.1 s: on a machine too busy for that even in the small
    // window nothing moves, and only what needs no motion can be seen.
    const auto before = GameDriver::Clock::now();
    ASSERT_TRUE(game.WaitFrames(20));
    const double frame = std::chrono::duration<double>(GameDriver::Clock::now() - before).count() / 20.0;
    const bool moving = frame < 0.08;

    auto red = [&]() { return scene::Capture(game, "red.png", shot) && Count(shot, view, AtColorEmitter, Red) > 0; };
    EXPECT_TRUE(GameDriver::WaitFor(red, std::chrono::seconds(120))) << "red at the colour emitter";
    if (!moving)
    {
        std::printf("frames take %.2f s: particles do not move, their flight is not checked\n", frame);
    }
    else
    {
        auto blue = [&]() { return scene::Capture(game, "blue.png", shot) && Count(shot, view, AboveColorEmitter, Blue) > 0; };
        EXPECT_TRUE(GameDriver::WaitFor(blue, std::chrono::seconds(180))) << "blue above the colour emitter";
        auto resting = [&]() {
            return scene::Capture(game, "burst.png", shot) && Count(shot, view, BurstFloor, Lit) > 0 &&
                   Count(shot, view, BelowBurstFloor, Lit) == 0;
        };
        EXPECT_TRUE(GameDriver::WaitFor(resting, std::chrono::seconds(180))) << "the burst rests on its floor";
    }

    ASSERT_TRUE(scene::Capture(game, "lights.png", shot));
    EXPECT_GT(Brightness(shot, view, LitFloor), Brightness(shot, view, UnlitFloor) * 1.2)
        << "lit " << Brightness(shot, view, LitFloor) << ", unlit " << Brightness(shot, view, UnlitFloor);

    auto sparks = [&]() { return scene::Capture(game, "ring.png", shot) && Count(shot, view, Ring, Lit) > 0; };
    auto noSparks = [&]() { return scene::Capture(game, "ring-off.png", shot) && Count(shot, view, Ring, Lit) == 0; };
    ASSERT_TRUE(GameDriver::WaitFor(sparks, std::chrono::seconds(120))) << "the circle emitter emits";
    game.Tap("g");
    EXPECT_TRUE(GameDriver::WaitFor(noSparks, std::chrono::seconds(180))) << "G switched it off";
    game.Tap("g");
    EXPECT_TRUE(GameDriver::WaitFor(sparks, std::chrono::seconds(180))) << "G switched it on again";

    game.RequestClose();
    EXPECT_EQ(game.WaitForExit(), 0);
    // The trace channel's file is complete once the game has ended.
    EXPECT_NE(game.TraceLog("particles")
                  .find("Specified object does not have a physics component. Using default particle instead."),
              std::string::npos);
}
