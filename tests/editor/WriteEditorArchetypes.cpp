// Rewrites the level editor's archetypes of the data folder in the game's own writer form (every
// property of every component, in registration order), reading each as the game reads it:
//   tests_editor --gtest_also_run_disabled_tests --gtest_filter='*Rewrite*'
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "serialization/ArchetypeFile.h"

TEST(EditorArchetypes, DISABLED_RewriteEditorArchetypes)
{
    const std::filesystem::path home = std::filesystem::current_path();
    ASSERT_EQ(chdir(VORINE_DATA_DIR), 0);
    for (const char* name : {"Selector", "LevelEditorObjectSelector", "MapEditorTile", "Tile_Floor",
                             "Tile_FloorCracked", "Tile_Wall", "Tile_Pit"})
    {
        GameObject* object = LoadArchetypeFile(name, false, true);
        ASSERT_NE(object, nullptr) << name;
        object->SetLocked(false);
        SaveResult saved = SaveArchetype(object);
        EXPECT_TRUE(saved.saved) << name << ": " << saved.message;
        delete object;
    }
    ASSERT_EQ(chdir(home.c_str()), 0);
}
