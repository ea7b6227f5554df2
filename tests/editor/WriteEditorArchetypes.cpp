// Rewrites the level editor's archetypes of the data folder in the game's own writer form (every
// property of every component, in registration order), reading each as the game reads it:
//   tests_editor --gtest_also_run_disabled_tests --gtest_filter='*Rewrite*'
#include <gtest/gtest.h>

#include "support/DataArchetypes.h"

TEST(EditorArchetypes, DISABLED_RewriteEditorArchetypes)
{
    RewriteDataArchetypes({"Selector", "LevelEditorObjectSelector", "MapEditorTile", "Tile_Floor", "Tile_FloorCracked",
                           "Tile_Wall", "Tile_Pit"});
}
