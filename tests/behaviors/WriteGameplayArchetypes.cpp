// Rewrites the gameplay archetypes of the data folder in the game's own writer form (every
// property of every component, in registration order), reading each as the game reads it:
//   tests_behaviors --gtest_also_run_disabled_tests --gtest_filter='*RewriteGameplayArchetypes'
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "serialization/ArchetypeFile.h"

TEST(GameplayArchetypes, DISABLED_RewriteGameplayArchetypes)
{
    const std::filesystem::path home = std::filesystem::current_path();
    ASSERT_EQ(chdir(VORINE_DATA_DIR), 0);
    for (const char* name : {"Player", "GunGem", "Player_Bullet", "Player_Bullet_Earth", "Player_Bullet_Fire", "ImpactFX",
                             "ImpactFireFX", "Explosion", "Player_Bullet_Explosion"})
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
