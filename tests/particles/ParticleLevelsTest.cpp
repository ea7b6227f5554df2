#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <unordered_set>

#include "ParticleTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "particles/EmitterComponent.h"
#include "particles/ObjectEmitterComponent.h"

namespace
{
namespace fs = std::filesystem;

// Bounded wait until no preloading thread runs (WaitForLoaderThreads would refuse later preloads).
bool WaitForPreloads()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LiveLoaderThreads() > 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

size_t QueuedSprites()
{
    SpinLockGuard guard(DeferredSpritesLock);
    return GameObjectFactory::DeferredSprites.size();
}

// A level of one object that carries both emitters: an emitter of 3 particles and an object
// emitter of 2.
class ParticleLevels : public ParticlesTest
{
protected:
    void SetUp() override
    {
        ParticlesTest::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories("Levels");
        WriteArchetype("TwoEmitters", R"({"name": "TwoEmitters", "Components": [
            {"componentName": "TransformComponent"},
            {"componentName": "EmitterComponent", "Emitter Type": 0, "Particle Object": "TestParticle",
             "Max Particle Lifetime": 1.0, "Max Particles": 3, "Emit Rate": 10.0},
            {"componentName": "ObjectEmitterComponent", "Object Name": "Particle_Spark", "Max Particles": 2,
             "Emit on Play": true, "Emit Continuously": true, "Emit Rate": 10.0, "Max Particle Lifetime": 1.0}]})");
        std::ofstream("Levels/PoolLevel.json") << R"({"name": "PoolLevel",
            "map": "ArtAssets/EV_TileSets/EV_tileSet_01.png", "mapWidth": 0, "mapHeight": 0,
            "tileWidth": 128, "tileHeight": 128, "tiles": [],
            "objects": [{"object": "TwoEmitters", "objName": "TwoEmitters", "locked": false, "tile": -1}]})";
    }

    void TearDown() override
    {
        EXPECT_TRUE(WaitForPreloads());
        ParticlesTest::TearDown();
    }

    // Every particle object of both emitters of the level's object.
    static std::vector<GameObject*> Particles(Level* level)
    {
        std::vector<GameObject*> all;
        GameObject* owner = level ? level->FindObject("TwoEmitters") : nullptr;
        if (!owner)
            return all;
        for (Particle& p : EmitterOf(owner)->GetParticles())
            all.push_back(p.object);
        for (Particle& p : ObjectEmitterOf(owner)->GetParticles())
            all.push_back(p.object);
        return all;
    }
};

TEST_F(ParticleLevels, ALoadedLevelOwnsTheParticlesOfBothEmitters)
{
    Level* level = LoadLevelNow("PoolLevel");
    ASSERT_NE(level, nullptr);
    const std::vector<GameObject*> particles = Particles(level);
    ASSERT_EQ(particles.size(), 5u);
    for (GameObject* p : particles)
        EXPECT_TRUE(level->Contains(p));
    EXPECT_EQ(level->GetObjects().size(), 6u);
    // Unloading frees them once, with the level's other objects.
    LoadLevelNow("PoolLevel");
    EndFrame();
    for (GameObject* p : particles)
        EXPECT_FALSE(InWorld(p));
}

TEST_F(ParticleLevels, APreloadedLevelOwnsTheParticlesOfBothEmitters)
{
    PreloadLevel("PoolLevel");
    ASSERT_TRUE(WaitForPreloads());
    Level* level = FindLoadedLevel("PoolLevel");
    ASSERT_NE(level, nullptr);
    const std::vector<GameObject*> particles = Particles(level);
    ASSERT_EQ(particles.size(), 5u);
    for (GameObject* p : particles)
    {
        EXPECT_TRUE(level->Contains(p));
        EXPECT_FALSE(InWorld(p)) << "built outside the world list";
    }
    level->Activate();
    CurrentLevel = level;
    for (GameObject* p : particles)
        EXPECT_TRUE(InWorld(p));
    GameObject* owner = level->FindObject("TwoEmitters");
    for (int i = 0; i < 10; ++i)
        owner->Update(0.1f);
    level->Deactivate();
    for (GameObject* p : particles)
        EXPECT_FALSE(InWorld(p));
}

TEST_F(ParticleLevels, APreloadedPoolLeavesNoDiscardedParticleInTheSpriteQueue)
{
    // A particle archetype without a physics component is made again from "TestParticle": the
    // first objects go to the end-of-frame deletion. The loading thread queues no sprite of
    // theirs for the main thread (nor of the prototypes it reads): every sprite queued once the
    // level is complete belongs to one of the level's objects.
    WriteArchetype("FlatSpark", R"({"name": "FlatSpark", "Components": [
        {"componentName": "TransformComponent"},
        {"componentName": "SpriteComponent", "Current Sprite Path": "ArtAssets\\FX\\FX_particle.png"}]})");
    WriteArchetype("FlatEmitter", R"({"name": "FlatEmitter", "Components": [
        {"componentName": "TransformComponent"},
        {"componentName": "EmitterComponent", "Emitter Type": 2, "Particle Object": "FlatSpark",
         "Max Particle Lifetime": 1.0, "Max Particles": 4}]})");
    std::ofstream("Levels/FlatLevel.json") << R"({"name": "FlatLevel",
        "map": "ArtAssets/EV_TileSets/EV_tileSet_01.png", "tiles": [],
        "objects": [{"object": "FlatEmitter", "objName": "FlatEmitter"}]})";
    // The emitter's own prototype is read here, so that its pool (a prototype's, never handed
    // over) is not built on the loading thread.
    ASSERT_NE(GameObjectFactory::LoadPrototype("FlatEmitter"), nullptr);
    EndFrame();
    ASSERT_EQ(QueuedSprites(), 0u);

    PreloadLevel("FlatLevel");
    ASSERT_TRUE(WaitForPreloads());
    Level* level = FindLoadedLevel("FlatLevel");
    ASSERT_NE(level, nullptr);
    const std::unordered_set<GameObject*> objects(level->GetObjects().begin(), level->GetObjects().end());
    ASSERT_EQ(objects.size(), 5u) << "the emitter and its four particles";
    {
        SpinLockGuard guard(DeferredSpritesLock);
        EXPECT_EQ(GameObjectFactory::DeferredSprites.size(), 4u);
        for (Component* sprite : GameObjectFactory::DeferredSprites)
            EXPECT_TRUE(objects.count(sprite->GetParent())) << sprite->GetParent()->GetName();
    }
    // The discarded objects go; the level's sprites are set up.
    EndFrame();
    GameObjectFactory::FinishDeferredSprites();
    EXPECT_EQ(QueuedSprites(), 0u);
}

TEST_F(ParticleLevels, SavingTheLevelWritesNoParticleObject)
{
    const std::string particleFile = ReadFile("GameObjectArchetypes/TestParticle.json");
    Level* level = LoadLevelNow("PoolLevel");
    ASSERT_NE(level, nullptr);
    for (GameObject* p : Particles(level))
        p->SetName(p->GetName()); // they stay in the level's list
    EmitterOf(level->FindObject("TwoEmitters"))->EmitAll();
    Particles(level)[0]->Get<TransformComponent>("TransformComponent");
    FileResult saved = SaveLevel(level);
    ASSERT_TRUE(saved.Done()) << saved.message;
    const std::string text = ReadFile("Levels/PoolLevel.json");
    EXPECT_EQ(text.find("TestParticle"), std::string::npos) << text;
    EXPECT_EQ(text.find("Particle_Spark"), std::string::npos) << text;
    EXPECT_EQ(ReadFile("GameObjectArchetypes/TestParticle.json"), particleFile) << "no particle saved over it";
    Level* again = LoadLevelNow("PoolLevel");
    EXPECT_EQ(again->GetObjects().size(), 6u) << "the file adds no pool";
}

TEST_F(ParticleLevels, ARebuiltPoolLeavesTheLevelAndTheNewOneJoinsIt)
{
    Level* level = LoadLevelNow("PoolLevel");
    ASSERT_NE(level, nullptr);
    GameObject* owner = level->FindObject("TwoEmitters");
    std::vector<GameObject*> old = Particles(level);
    EmitterOf(owner)->SetMaxParticles(1);
    ObjectEmitterOf(owner)->SetObjectName("TestParticle");
    for (GameObject* o : old)
    {
        EXPECT_FALSE(level->Contains(o));
        EXPECT_FALSE(InWorld(o));
    }
    const std::vector<GameObject*> fresh = Particles(level);
    ASSERT_EQ(fresh.size(), 3u);
    for (GameObject* p : fresh)
        EXPECT_TRUE(level->Contains(p));
    EndFrame(); // the old objects are freed; the level must not free them again
    EXPECT_EQ(level->GetObjects().size(), 4u);
}
// An object with emitters destroyed while its level is the current one (a killed enemy): its
// emitters flag their particle objects, which the level lists too. They must leave the level's
// list before they are freed, or the next frame's purge of the list reads freed objects.
TEST_F(ParticleLevels, AnOwnerDestroyedInPlayFreesItsParticlesOnlyOnceTheyLeftTheLevel)
{
    Level* level = LoadLevelNow("PoolLevel");
    ASSERT_NE(level, nullptr);
    GameObject* owner = level->FindObject("TwoEmitters");
    ASSERT_NE(owner, nullptr);
    const std::vector<GameObject*> particles = Particles(level);
    owner->MarkForDestroy();
    for (int frame = 0; frame < 3; ++frame)
    {
        PurgeDestroyedObjects();
        EndFrame();
        // Every object the level still lists is alive: in the world list.
        for (GameObject* listed : level->GetObjects())
            EXPECT_TRUE(InWorld(listed)) << "frame " << frame << ": a freed object is still listed";
    }
    EXPECT_TRUE(level->GetObjects().empty());
    for (GameObject* p : particles)
        EXPECT_FALSE(InWorld(p));
}
// A level left while an object of it is to go (a killed enemy, an object flagged for
// destruction): its particles go with it. Left in the level's list they would come back with
// the level, still flying, with no emitter left to end them.
TEST_F(ParticleLevels, AnObjectDroppedWhenItsLevelIsLeftTakesItsParticlesAlong)
{
    Level* level = LoadLevelNow("PoolLevel");
    ASSERT_NE(level, nullptr);
    GameObject* owner = level->FindObject("TwoEmitters");
    ASSERT_NE(owner, nullptr);
    EmitterOf(owner)->EmitAll();
    const std::vector<GameObject*> particles = Particles(level);
    owner->MarkForDestroy();
    level->Deactivate();
    EXPECT_TRUE(level->GetObjects().empty()) << level->GetObjects().size() << " objects stay listed";
    EndFrame();
    level->Activate();
    for (GameObject* p : particles)
        EXPECT_FALSE(InWorld(p));
    EXPECT_TRUE(level->GetObjects().empty());
}
}
