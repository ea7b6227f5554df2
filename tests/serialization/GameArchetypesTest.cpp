#include <filesystem>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/Scratch.h"

namespace
{
namespace fs = std::filesystem;

const fs::path DataArchetypes = fs::path(VORINE_DATA_DIR) / "GameObjectArchetypes";

struct StartUpArchetype
{
    const char* name;
    glm::vec2 translation;
    glm::vec2 scale;
    const char* extra; // a further component class, or null
};

// The objects the engine makes at start-up, before any level: the screen fade, the cursor, the
// pause menu and the effect pools. Their sprites and behaviours come with their own classes.
const StartUpArchetype StartUp[] = {
    {"Fade", {0.0f, 0.0f}, {18.0f, 10.125f}, "FadeBehaviorComponent"},
    {"Cursor", {0.0f, 0.0f}, {0.5f, 0.5f}, nullptr},
    {"Pause_background", {0.0f, 0.0f}, {18.0f, 10.125f}, nullptr},
    {"Pause_resumeGame", {0.0f, 200.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_options", {0.0f, 100.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_credits", {0.0f, 0.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_controls", {0.0f, -100.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_quit", {0.0f, -200.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_Ask", {0.0f, 100.0f}, {6.0f, 1.5f}, nullptr},
    {"Pause_yes", {-200.0f, -100.0f}, {2.0f, 0.75f}, nullptr},
    {"Pause_Yes_Credits", {-200.0f, -100.0f}, {2.0f, 0.75f}, nullptr},
    {"Pause_no", {200.0f, -100.0f}, {2.0f, 0.75f}, nullptr},
    {"Pause_HowTo", {0.0f, 0.0f}, {12.0f, 7.0f}, nullptr},
    {"Pause_FullScreen", {0.0f, 100.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_Windowed", {0.0f, 0.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_Mute", {-170.0f, -100.0f}, {3.0f, 0.75f}, nullptr},
    {"Pause_UnMute", {170.0f, -100.0f}, {3.0f, 0.75f}, nullptr},
    {"ImpactFX", {0.0f, 0.0f}, {0.5f, 0.5f}, nullptr},
    {"Explosion", {0.0f, 0.0f}, {1.5f, 1.5f}, nullptr},
    {"Player_Bullet_Explosion", {0.0f, 0.0f}, {1.5f, 1.5f}, nullptr},
    {"ImpactFireFX", {0.0f, 0.0f}, {0.5f, 0.5f}, nullptr},
};
}

// Every archetype of the game's data folder reads without a complaint.
TEST(GameArchetypes, EveryDataArchetypeReadsCleanly)
{
    int read = 0;
    // All first: an emitter's archetype names the archetype of its particles.
    for (const auto& entry : fs::directory_iterator(DataArchetypes))
    {
        if (entry.path().extension() == ".json")
            fs::copy_file(entry.path(), scratch::ArchetypePath(entry.path().stem().string()),
                          fs::copy_options::overwrite_existing);
    }
    for (const auto& entry : fs::directory_iterator(DataArchetypes))
    {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // Read as the level preloader reads: deferred, on a thread of its own, so that sprites
        // leave their OpenGL work to the main thread (this test has no GL context).
        std::string archetype;
        bool transform = false;
        std::thread loader([&]() {
            std::unique_ptr<GameObject> object(LoadArchetypeFile(name, false, true));
            if (!object)
                return;
            archetype = object->GetArchetypeName();
            transform = object->GetComponent("TransformComponent") != nullptr;
        });
        loader.join();
        EXPECT_EQ(archetype, name);
        EXPECT_TRUE(transform);
        EXPECT_EQ(scratch::NewErrors(), "");
        ++read;
    }
    for (const StartUpArchetype& a : StartUp)
        EXPECT_TRUE(fs::exists(DataArchetypes / (std::string(a.name) + ".json"))) << a.name;
    EXPECT_GE(read, static_cast<int>(std::size(StartUp)));
}

// Writes the start-up archetypes into the data folder with the game's own writer:
//   tests_serialization --gtest_also_run_disabled_tests --gtest_filter='*WriteStartUpArchetypes'
TEST(GameArchetypes, DISABLED_WriteStartUpArchetypes)
{
    const fs::path home = fs::current_path();
    ASSERT_EQ(chdir(VORINE_DATA_DIR), 0);
    for (const StartUpArchetype& a : StartUp)
    {
        GameObject object(a.name, "", false);
        object.SetLocked(false);
        auto* transform = new TransformComponent(&object);
        transform->SetTranslation(a.translation);
        transform->SetScale(a.scale);
        object.AddComponent(transform);
        if (a.extra)
        {
            // Only the component itself: the siblings it requires are made when the file is read.
            Component* extra = CreateComponentByName(a.extra, &object);
            ASSERT_NE(extra, nullptr) << a.extra;
            object.GetComponents().push_back(extra);
        }
        // A file that exists is kept: the menus' archetypes carry their sprites and buttons.
        if (fs::exists(scratch::ArchetypePath(a.name)))
            continue;
        FileResult saved = SaveArchetype(&object);
        EXPECT_TRUE(saved.Done()) << a.name << ": " << saved.message;
    }
    ASSERT_EQ(chdir(home.c_str()), 0);
}
