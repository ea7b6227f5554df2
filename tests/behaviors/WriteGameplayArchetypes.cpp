// Rewrites the gameplay and world-object archetypes of the data folder in the game's own writer
// form (every property of every component, in registration order), reading each as the game
// reads it:
//   tests_behaviors --gtest_also_run_disabled_tests --gtest_filter='*Rewrite*Archetypes'
#include <gtest/gtest.h>

#include "support/DataArchetypes.h"

TEST(GameplayArchetypes, DISABLED_RewriteGameplayArchetypes)
{
    RewriteDataArchetypes({"Player", "GunGem", "Player_Bullet", "Player_Bullet_Earth", "Player_Bullet_Fire", "ImpactFX",
                       "ImpactFireFX", "Explosion", "Player_Bullet_Explosion"});
}

TEST(GameplayArchetypes, DISABLED_RewriteEnemyArchetypes)
{
    RewriteDataArchetypes({"Enemy_Spitter", "Enemy_Spitter_Burst", "DesTesting_BigBossEnemy", "Bullet_Enemy_Normal",
                       "Bullet_Enemy_Boss", "Bullet_Enemy_Dash", "Enemy_Dash", "Boss_Module", "Swirl_Turret", "GunBot",
                       "GunBot_Shot", "Fireball", "PlacedFire", "EnergyOrb"});
}

TEST(GameplayArchetypes, DISABLED_RewriteWorldArchetypes)
{
    RewriteDataArchetypes({"SwitchLevelTile", "Pit", "Tracker", "DoorLeft", "DoorRight", "DoorUp", "DoorDown",
                       "DoorLeft_Key", "DoorRight_Key", "DoorUp_Key", "DoorDown_Key", "Key_Standard",
                       "Key_EarthFragment", "Key_FireFragment", "Key_NormalFragment", "HealthPack", "Pot", "Rock",
                       "Brazier", "Brasier_FX_Fire", "Braiser_Lights_FlameLight", "GemSpawner", "Enemy_Dummy", "Well",
                       "GunGem_Dummy", "Earth_Orb_Dummy", "Earth_Orb_Dummy1", "Earth_Orb_Dummy2", "Fire_Orb_Dummy",
                       "Fire_Orb_Dummy1", "Fire_Orb_Dummy2", "Normal_Orb_Dummy", "Normal_Orb_Dummy1",
                       "Normal_Orb_Dummy2", "FinalPortal"});
}
