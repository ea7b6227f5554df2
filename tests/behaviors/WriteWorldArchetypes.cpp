// Rewrites the world-object archetypes of the data folder in the game's own writer form, reading
// each as the game reads it:
//   tests_behaviors --gtest_also_run_disabled_tests --gtest_filter='*RewriteWorldArchetypes'
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "serialization/ArchetypeFile.h"

TEST(WorldArchetypes, DISABLED_RewriteWorldArchetypes)
{
    // Names are loaded and saved relative to the working directory, so the test moves into the
    // data folder and remembers where it began.
    const std::filesystem::path home = std::filesystem::current_path();
    ASSERT_EQ(chdir(VORINE_DATA_DIR), 0);
    for (const char* name :
         {"SwitchLevelTile", "Pit", "Tracker", "DoorLeft", "DoorRight", "DoorUp", "DoorDown", "DoorLeft_Key",
          "DoorRight_Key", "DoorUp_Key", "DoorDown_Key", "Key_Standard", "Key_EarthFragment", "Key_FireFragment",
          "Key_NormalFragment", "HealthPack", "Pot", "Rock", "Brazier", "Brasier_FX_Fire", "Braiser_Lights_FlameLight",
          "GemSpawner", "Enemy_Dummy", "Well", "GunGem_Dummy", "Earth_Orb_Dummy", "Earth_Orb_Dummy1", "Earth_Orb_Dummy2",
          "Fire_Orb_Dummy", "Fire_Orb_Dummy1", "Fire_Orb_Dummy2", "Normal_Orb_Dummy", "Normal_Orb_Dummy1",
          "Normal_Orb_Dummy2", "FinalPortal", "Player"})
    {
        // An archetype that cannot be read ends the whole run here, while a failed save below is
        // noted and the loop goes on to the next name.
        GameObject* object = LoadArchetypeFile(name, false, true);
        ASSERT_NE(object, nullptr) << name;
        object->SetLocked(false);
        SaveResult saved = SaveArchetype(object);
        EXPECT_TRUE(saved.saved) << name << ": " << saved.message;
        // The loop owns the loaded object and frees it once it has been written.
        delete object;
    }
    // current_path gave an absolute path, so the way back works from inside the data folder.
    ASSERT_EQ(chdir(home.c_str()), 0);
}
