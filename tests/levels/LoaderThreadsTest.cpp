// What loading threads share with the main thread: archetypes read for the first time on a
// loader while the main thread sets up deferred sprites, and numbered objects made on both
// threads at once. These tests also run under ThreadSanitizer in CI.
#include <gtest/gtest.h>
#include <rttr/type>

#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LevelTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "graphics/SpriteComponent.h"
#include "levels/LevelFile.h"

namespace
{
class LoaderThreadsTest : public LevelTest
{
};

constexpr int LevelCount = 8;
constexpr int ArchetypeCount = 40;

std::string ProbeArchetype(int index)
{
    return "Probe_" + std::to_string(index);
}

// Archetypes that no thread has read yet, each with a sprite, and levels that all list every one
// of them: the first loader to meet one reads it, and the others clone that prototype at once.
void WriteProbeLevels()
{
    for (int i = 0; i < ArchetypeCount; ++i)
    {
        const std::string archetype = ProbeArchetype(i);
        std::ofstream file("GameObjectArchetypes/" + archetype + ".json", std::ios::binary);
        file << "{\"name\": \"" << archetype << "\", \"Components\": ["
             << "{\"componentName\": \"TransformComponent\", \"name\": \"Transform\"},"
             << "{\"componentName\": \"SpriteComponent\", \"name\": \"Sprite\","
             << " \"Current Sprite Path\": \"ArtAssets/EV_TileSets/Test_Tiles.png\"}]}";
    }
    for (int l = 0; l < LevelCount; ++l)
    {
        std::ofstream level(LevelFilePath("Probe" + std::to_string(l)), std::ios::binary);
        level << "{\"name\": \"Probe" << l << "\", \"map\": \"ArtAssets/EV_TileSets/Test_Tiles.png\", \"objects\": [";
        // Each level starts at another archetype, so that the loaders meet new ones at once.
        for (int k = 0; k < ArchetypeCount; ++k)
            level << (k ? "," : "") << "{\"object\": \"" << ProbeArchetype((k + l * 5) % ArchetypeCount) << "\"}";
        level << "]}";
    }
}

size_t QueuedSprites()
{
    SpinLockGuard guard(DeferredSpritesLock);
    return GameObjectFactory::DeferredSprites.size();
}

SpriteComponent* SpriteOf(GameObject* object)
{
    return object ? object->Get<SpriteComponent>("SpriteComponent") : nullptr;
}

TEST_F(LoaderThreadsTest, PrototypesReadOnLoadersAreNeverSetUpForDrawing)
{
    WriteProbeLevels();
    testing::internal::CaptureStdout();
    for (int l = 0; l < LevelCount; ++l)
        PreloadLevel("Probe" + std::to_string(l));
    // The main thread drains the deferred sprites for as long as the loaders run, as the main
    // loop does once per frame.
    while (LiveLoaderThreads() > 0)
        GameObjectFactory::ProcessDeferredSprites();
    testing::internal::GetCapturedStdout();
    while (QueuedSprites() > 0)
        GameObjectFactory::ProcessDeferredSprites();

    for (int l = 0; l < LevelCount; ++l)
    {
        SCOPED_TRACE("Probe" + std::to_string(l));
        Level* level = FindLoadedLevel("Probe" + std::to_string(l));
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->GetObjects().size(), static_cast<size_t>(ArchetypeCount));
        for (GameObject* object : level->GetObjects())
        {
            SpriteComponent* copy = SpriteOf(object);
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(copy->GetMesh().IsBuilt()) << "the level's own sprites are set up on the main thread";
            EXPECT_EQ(copy->GetSpritePath(), "ArtAssets/EV_TileSets/Test_Tiles.png");
        }
    }
    for (int i = 0; i < ArchetypeCount; ++i)
    {
        SCOPED_TRACE(ProbeArchetype(i));
        GameObject* prototype = GameObjectFactory::FindPrototype(ProbeArchetype(i));
        ASSERT_NE(prototype, nullptr);
        SpriteComponent* original = SpriteOf(prototype);
        ASSERT_NE(original, nullptr);
        // A prototype is never drawn: its sprite keeps the placeholder and stays unlisted.
        EXPECT_FALSE(original->GetMesh().IsBuilt());
        EXPECT_FALSE(original->listed);
        EXPECT_FALSE(prototype->IsDeferred());
    }
    // The prototypes still clone into drawable world objects on the main thread.
    GameObject* late = GameObjectFactory::CreateObject(ProbeArchetype(7), true, false);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(SpriteOf(late)->GetMesh().IsBuilt());
    EXPECT_TRUE(SpriteOf(late)->listed);
}

TEST_F(LoaderThreadsTest, NumberedObjectsMadeOnTwoThreadsAtOnceGetDistinctNumbers)
{
    // Emitters of a loading level make numbered objects on the loader while the main thread
    // makes its own: no number is handed out twice.
    constexpr int PerThread = 3000;
    ASSERT_NE(GameObjectFactory::CreateNumberedObject("Crate"), nullptr);
    // The archetype is read before the threads start.
    GameObject* detached = GameObjectFactory::CreateNumberedDetachedObject("Crate");
    ASSERT_NE(detached, nullptr);
    GameObjectFactory::DeferDelete(detached);
    std::atomic<bool> go{false};
    std::vector<GameObject*> loaderMade;
    std::thread loader([&] {
        while (!go)
        {
        }
        for (int i = 0; i < PerThread; ++i)
            loaderMade.push_back(GameObjectFactory::CreateNumberedDetachedObject("Crate"));
    });
    std::vector<GameObject*> mainMade;
    go = true;
    for (int i = 0; i < PerThread; ++i)
        mainMade.push_back(GameObjectFactory::CreateNumberedObject("Crate"));
    loader.join();

    std::set<std::string> names;
    for (const auto* made : {&mainMade, &loaderMade})
    {
        for (GameObject* object : *made)
        {
            ASSERT_NE(object, nullptr);
            names.insert(object->GetName());
        }
    }
    EXPECT_EQ(names.size(), 2u * PerThread);
    for (GameObject* object : loaderMade)
        GameObjectFactory::DeferDelete(object);
}

// Reflection makes some of its helper types on first use, and its lookup by name reads the type
// table without a lock: a loader reading the first component of the run while another looks up a
// class name raced there. Everything a loader does must find its types already made at start-up.
TEST_F(LoaderThreadsTest, ReadingALevelMakesNoNewReflectedType)
{
    WriteProbeLevels();
    std::set<std::string> before;
    for (const rttr::type& type : rttr::type::get_types())
        before.insert(std::string(type.get_name()));
    testing::internal::CaptureStdout();
    PreloadedLevel read = ReadLevelForPreload("Probe0");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(read.level, nullptr);
    HandOverSprites(read.level);
    delete read.level;
    for (const rttr::type& type : rttr::type::get_types())
        EXPECT_EQ(before.count(std::string(type.get_name())), 1u) << "made while reading: " << type.get_name();
}
}
