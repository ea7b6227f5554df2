// The inventory's counters through its operations and through reflection (files), and the
// score that clones leave out.
#include <fstream>

#include "BehaviorTestSupport.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/ScoreComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "serialization/ArchetypeFile.h"

// Checks that inventory counts are plain signed numbers for types 0 to 3, that other types read as
// zero and store nothing, and that counts and scores loaded from an archetype file stop at zero.
// The first test works on components built directly on a stack object; the others write a JSON
// archetype after ScratchFolder() and load it. The last one goes through the factory, so that a
// clone can be compared with its prototype.
TEST(InventoryTest, OperationsHaveNoLowerLimitOtherTypesChangeNothing)
{
    GameObject object("Player", "", false);
    InventoryComponent inventory(&object);
    inventory.AddOne(1);
    inventory.AddOne(1);
    EXPECT_EQ(inventory.GetCount(1), 2);
    for (int other : {0, 2, 3})
        EXPECT_EQ(inventory.GetCount(other), 0);
    inventory.RemoveOne(0);
    EXPECT_EQ(inventory.GetCount(0), -1);
    // The count comes first and the type second: this leaves type 2 at -3.
    inventory.SetCount(-3, 2);
    EXPECT_EQ(inventory.GetCount(2), -3);
    for (int bad : {-1, 4, 1000})
    {
        inventory.AddOne(bad);
        inventory.RemoveOne(bad);
        inventory.SetCount(9, bad);
        EXPECT_EQ(inventory.GetCount(bad), 0);
    }
    // Had type 4 been wrapped or clamped onto a real counter, types 0 to 3 would show it.
    EXPECT_EQ(inventory.GetCount(1), 2);
    EXPECT_EQ(inventory.GetCount(3), 0);

    GameObject other("Player", "", false);
    // The copy gets its own owner; the counts it must match are -1, 2, -3 and 0.
    InventoryComponent copy(&inventory, &other);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy.GetCount(i), inventory.GetCount(i));
}

TEST(InventoryTest, FilesStoreNegativeCountsAsZero)
{
    ScratchFolder();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream("GameObjectArchetypes/Carrier.json") << R"({"name": "Carrier", "Components": [
        {"componentName": "InventoryComponent", "name": "Inventory",
         "Standard Keys:": -3, "Earth Fragments:": 2, "Fire Fragments:": 1, "Normal Fragments:": -1},
        {"componentName": "ScoreComponent", "name": "Score", "Score": -5}]})";
    GameObject* object = LoadArchetypeFile("Carrier", false, false);
    ASSERT_NE(object, nullptr);
    auto* inventory = object->Get<InventoryComponent>("InventoryComponent");
    ASSERT_NE(inventory, nullptr);
    const int expected[4] = {0, 2, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(inventory->GetCount(i), expected[i]) << i;
    auto* score = object->Get<ScoreComponent>("ScoreComponent");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetScore(), 0);
    // The loaded object belongs to the test.
    delete object;
}

TEST(ScoreTest, ThePrototypeKeepsItsScoreClonesHaveNone)
{
    ScratchFolder();
    std::ofstream("GameObjectArchetypes/Scored.json")
        << R"({"name": "Scored", "Components": [{"componentName": "ScoreComponent", "name": "Score", "Score": 7}]})";
    GameObject* clone = GameObjectFactory::CreateObject("Scored", false, false);
    ASSERT_NE(clone, nullptr);
    // The clone lacks the component altogether, rather than having one at zero.
    EXPECT_EQ(clone->GetComponent("ScoreComponent"), nullptr);
    GameObject* prototype = GameObjectFactory::FindPrototype("Scored");
    ASSERT_NE(prototype, nullptr);
    auto* score = prototype->Get<ScoreComponent>("ScoreComponent");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetScore(), 7);
    GameObjectFactory::DestroyObject(clone);
}
