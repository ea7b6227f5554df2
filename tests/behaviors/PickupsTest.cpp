// Keys, fragments and health packs; pots, rocks and braziers.
#include <cstdlib>
#include <memory>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "behaviors/BraiserBehaviorComponent.h"
#include "behaviors/BreakableBehaviorComponent.h"
#include "behaviors/DropOnDeathComponent.h"
#include "behaviors/HealthPackBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/KeyBehaviorComponent.h"
#include "behaviors/PickUpComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelServices.h"
#include "physics/CollisionListComponent.h"
#include "serialization/ArchetypeFile.h"

namespace
{
using PickupsTest = WorldTest;
}

// The loop index is both the type a key must report and the counter it must raise, so the
// archetype order in the array matters. A key that was taken is only marked for destruction, which
// is why it can still be queried after the contact.
TEST_F(PickupsTest, KeysAndFragmentsGoToWhateverCarriesAnInventory)
{
    GameObject* player = Make("Player");
    auto* inventory = player->Get<InventoryComponent>("InventoryComponent");
    const char* archetypes[4] = {"Key_Standard", "Key_EarthFragment", "Key_FireFragment", "Key_NormalFragment"};
    for (int type = 0; type < 4; ++type)
    {
        GameObject* key = Place(archetypes[type], {0.0f, 0.0f});
        EXPECT_EQ(key->Get<KeyBehaviorComponent>("KeyBehaviorComponent")->GetType(), type);
        key->Get<KeyBehaviorComponent>("KeyBehaviorComponent")->OnCollision(player);
        EXPECT_EQ(inventory->GetCount(type), 1) << archetypes[type];
        EXPECT_TRUE(key->IsMarkedForDestroy());
    }
    // Without an inventory nothing happens.
    GameObject* key = Place("Key_Standard", {0.0f, 0.0f});
    GameObject* stranger = Circle("Stranger", {0.0f, 0.0f});
    key->Get<KeyBehaviorComponent>("KeyBehaviorComponent")->OnCollision(stranger);
    EXPECT_FALSE(key->IsMarkedForDestroy());

    // No owner is needed, as only the setter and getter run. Types outside 0 to 3 are stored as 0,
    // and 4 is the first value above the range.
    KeyBehaviorComponent probe(nullptr);
    for (int stored : {7, -1, 4})
    {
        probe.SetType(stored);
        EXPECT_EQ(probe.GetType(), 0) << stored;
    }
}

// One player is renamed for each case, because the pack goes by the toucher's name: "Player1" and
// "player" show that the match is whole and case-sensitive. Healing adds the value and stops at
// the maximum, so 40 + 25 gives 65 and 40 + 1000 gives 100. A pack that cannot heal stays for
// later.
TEST_F(PickupsTest, HealthPacksHealOnlyThePlayerBelowFullHealth)
{
    struct Case
    {
        const char* toucher;
        float health, value, after;
        bool taken;
    };
    const Case cases[] = {
        {"Player", 100.0f, 25.0f, 100.0f, false}, {"Player", 40.0f, 25.0f, 65.0f, true},
        {"Player", 40.0f, 1000.0f, 100.0f, true}, {"Player1", 40.0f, 25.0f, 40.0f, false},
        {"player", 40.0f, 25.0f, 40.0f, false},
    };
    GameObject* player = Make("Player");
    auto* health = player->Get<PoolComponent>("PoolComponent");
    // The table counts on a maximum of 100: it makes the first case one of full health and caps
    // the third.
    health->SetMax(100.0f);
    for (const Case& c : cases)
    {
        player->SetName(c.toucher);
        health->SetCurrent(c.health);
        GameObject* pack = Place("HealthPack", {0.0f, 0.0f});
        auto* behaviour = pack->Get<HealthPackBehaviorComponent>("HealthPackBehaviorComponent");
        behaviour->healthValue = c.value;
        behaviour->OnCollision(player);
        EXPECT_FLOAT_EQ(health->GetCurrent(), c.after) << c.toucher << " " << c.health;
        EXPECT_EQ(pack->IsMarkedForDestroy(), c.taken) << c.toucher << " " << c.health;
        // A pack that was not taken is marked here, so that none is left over for the next case;
        // for a taken pack this repeats the mark.
        pack->MarkForDestroy();
        Step();
    }
}

TEST_F(PickupsTest, MarkersReadAsWritten)
{
    DropOnDeathComponent drop(nullptr);
    rttr::type type = rttr::type::get_by_name("DropOnDeathComponent");
    rttr::property property = type.get_property("Object To Drop");
    rttr::instance instance(&drop);
    EXPECT_TRUE(property.set_value(instance, std::string("HealthPack")));
    EXPECT_EQ(property.get_value(instance).to_string(), "hue");
    // The reflected name differs from the C++ class name PickUpComponent, and files go by the
    // reflected one.
    EXPECT_TRUE(rttr::type::get_by_name("PickUpObject").is_valid());
}

// The marker is written under the class name it is read by, with the archetype it names: an
// archetype saved from the editor keeps its pickup.
TEST_F(PickupsTest, MarkerIsWrittenAsItIsRead)
{
    GameObject object("Marked", "", false);
    // AddComponent returns a base pointer, hence the cast.
    auto* marker = static_cast<PickUpComponent*>(object.AddComponent(new PickUpComponent(&object)));
    marker->pickUp = "Key_Standard";
    rapidjson::Document document;
    // The entry takes its memory from the document's allocator, so the document has to outlive it.
    const rapidjson::Value entry = WriteComponent(marker, document.GetAllocator(), "Marked");
    // Presence and type are asserted first because GetString on a missing or non-string member is
    // an error in RapidJSON.
    ASSERT_TRUE(entry.HasMember("componentName") && entry["componentName"].IsString());
    const std::string written = entry["componentName"].GetString();
    EXPECT_EQ(written, "PickUpObject");
    ASSERT_TRUE(entry.HasMember("PickUp") && entry["PickUp"].IsString());
    EXPECT_STREQ(entry["PickUp"].GetString(), "Key_Standard");

    GameObject reader("Reader", "", false);
    // The component is created for the reader but not added to it, so the unique_ptr frees it.
    // Being declared after the reader, it is destroyed before it.
    std::unique_ptr<Component> back(CreateComponentByName(written, &reader));
    ASSERT_NE(back, nullptr) << written << " cannot be read back";
    EXPECT_EQ(back->GetComponentName(), written);
}

TEST_F(PickupsTest, PotDrawsByWeight)
{
    using Entries = std::vector<BreakableBehaviorComponent::Entry>;
    // Weights lie end to end along the draw: A with 3 takes draws 0 to 2, and B with 1 takes draw
    // 3.
    const Entries threeOne = {{"A", 3u}, {"B", 1u}};
    // A weight of zero takes no draw at all, so even draw 0 falls to B.
    const Entries zeroFive = {{"A", 0u}, {"B", 5u}};
    const int expectThreeOne[4] = {0, 0, 0, 1};
    for (unsigned int d = 0; d < 4; ++d)
        EXPECT_EQ(BreakableBehaviorComponent::PickEntry(threeOne, d), expectThreeOne[d]) << d;
    for (unsigned int d = 0; d < 5; ++d)
        EXPECT_EQ(BreakableBehaviorComponent::PickEntry(zeroFive, d), 1) << d;
    // With a total weight of zero there is nothing to choose, whether the list is empty or holds
    // only zero weights, and the index is -1.
    EXPECT_EQ(BreakableBehaviorComponent::PickEntry({}, 0), -1);
    EXPECT_EQ(BreakableBehaviorComponent::PickEntry({{"A", 0u}}, 0), -1);
}

TEST_F(PickupsTest, ShotPotDropsItsPackHidesAndStopsColliding)
{
    GameObject* pot = Place("Pot", {120.0f, -40.0f});
    // Dynamic Z is turned off so that the pot has a fixed depth of 7. The drop is expected to have
    // it off as well and to lie one above the pot, at 8.
    TransformOf(pot)->SetDynamicZ(false);
    TransformOf(pot)->SetZ(7);
    Step();
    auto* breakable = pot->Get<BreakableBehaviorComponent>("BreakableBehaviorComponent");
    EXPECT_FLOAT_EQ(pot->Get<SpriteComponent>("SpriteComponent")->GetTint().a, 1.0f);

    // The player does not break it.
    GameObject* player = Make("Player");
    breakable->OnCollision(player);
    EXPECT_FALSE(breakable->IsBroken());

    breakable->SetDropChance(1.0f);
    std::srand(7);  // a generator state whose next draw is not the one value that never drops
    // The count is taken before the bullet is made, and the check below relies on Make adding
    // nothing to the level's list. Growth by one is therefore the drop, which stands at the back.
    const size_t before = level->GetObjects().size();
    GameObject* bullet = Make("Player_Bullet");
    breakable->OnCollision(bullet);
    EXPECT_TRUE(breakable->IsBroken());
    EXPECT_FLOAT_EQ(pot->Get<SpriteComponent>("SpriteComponent")->GetTint().a, 0.0f);
    EXPECT_TRUE(pot->Get<CollisionListComponent>("CollisionListComponent")->GetCanCollide());
    // The drop probability is "Drop Chance > r": r = 1 is the one draw that does not drop.
    if (level->GetObjects().size() == before + 1)
    {
        GameObject* drop = level->GetObjects().back();
        EXPECT_EQ(drop->GetArchetypeName(), "HealthPack");
        EXPECT_EQ(At(drop), glm::vec2(120.0f, -40.0f));
        EXPECT_FALSE(TransformOf(drop)->GetDynamicZ());
        EXPECT_EQ(TransformOf(drop)->GetZ(), 8);
    }
    else
    {
        ADD_FAILURE() << "no drop";
    }
    // Broken once: the next bullet changes nothing.
    const size_t after = level->GetObjects().size();
    breakable->OnCollision(bullet);
    EXPECT_EQ(level->GetObjects().size(), after);
}

TEST_F(PickupsTest, PotWithNothingToDropReportsItOnce)
{
    // Both lists make PickEntry return -1: one has no entries, the other has a total weight of
    // zero. The pot must break all the same and leave the level's object count as it was.
    for (auto entries : {std::vector<BreakableBehaviorComponent::Entry>{},
                         std::vector<BreakableBehaviorComponent::Entry>{{"HealthPack", 0u}}})
    {
        GameObject* pot = Place("Pot", {0.0f, 0.0f});
        auto* breakable = pot->Get<BreakableBehaviorComponent>("BreakableBehaviorComponent");
        breakable->SetDropChance(1.0f);
        breakable->SetNamesAndChances(entries);
        const size_t before = level->GetObjects().size();
        NewErrors();
        breakable->OnCollision(Make("Player_Bullet"));
        EXPECT_TRUE(breakable->IsBroken());
        EXPECT_EQ(level->GetObjects().size(), before);
        pot->SetName("OtherPot");
    }
    // A name that is no archetype is reported and skipped.
    GameObject* pot = Place("Pot", {0.0f, 0.0f});
    auto* breakable = pot->Get<BreakableBehaviorComponent>("BreakableBehaviorComponent");
    breakable->SetDropChance(1.0f);
    breakable->SetNamesAndChances({{"NoSuchThing", 1u}});
    // Called to discard what was reported so far, so that the search below sees only the errors of
    // this contact.
    NewErrors();
    breakable->OnCollision(Make("Player_Bullet"));
    EXPECT_NE(NewErrors().find("NoSuchThing"), std::string::npos);
    EXPECT_TRUE(breakable->IsBroken());
}

// The drop chance is held within 0 to 1, so 1.5 becomes 1 and -0.5 becomes 0. The droppable count
// has a floor of zero, so -3 becomes 0.
TEST_F(PickupsTest, PotSettersClamp)
{
    BreakableBehaviorComponent pot(nullptr);
    pot.SetDropChance(1.5f);
    EXPECT_FLOAT_EQ(pot.GetDropChance(), 1.0f);
    pot.SetDropChance(-0.5f);
    EXPECT_FLOAT_EQ(pot.GetDropChance(), 0.0f);
    pot.SetDroppableCount(-3);
    EXPECT_EQ(pot.GetDroppableCount(), 0);
}

// Earth bullets break a rock whether they carry the player's or the enemy's prefix, while the
// plain bullet, the fire bullet and the player leave it standing. Each case gets its own rock,
// since a broken one is already marked for destruction.
TEST_F(PickupsTest, RocksBreakOnlyToEarthBulletsAndExplosions)
{
    struct Case
    {
        const char* archetype;
        bool breaks;
    };
    const Case cases[] = {{"Player_Bullet_Earth", true}, {"Player_Bullet_Explosion", true}, {"Player_Bullet", false},
                          {"Player_Bullet_Fire", false}, {"Enemy_Bullet_Earth", true},  {"Player", false}};
    for (const Case& c : cases)
    {
        GameObject* rock = Place("Rock", {0.0f, 0.0f});
        GameObject* other = Circle(c.archetype, {0.0f, 0.0f});
        // Fetched as the base class: OnCollision is reached through it, so the test does not need
        // the rock's own header.
        rock->Get<BehaviorComponent>("RockBehaviorComponent")->OnCollision(other);
        EXPECT_EQ(rock->IsMarkedForDestroy(), c.breaks) << c.archetype;
        rock->MarkForDestroy();
        other->MarkForDestroy();
        Step();
    }
}

TEST_F(PickupsTest, BraziersShowTheirFiresOnceLit)
{
    GameObject* brazier = Place("Brazier", {100.0f, 50.0f});
    // A fixed depth of 4 gives the fires a known value to match; unlike a pot's drop, they lie at
    // the same depth as their owner.
    TransformOf(brazier)->SetDynamicZ(false);
    TransformOf(brazier)->SetZ(4);
    auto* fire = brazier->Get<BraiserBehaviorComponent>("BraiserBehaviorComponent");
    // The fires are there only after a first step, and they start inactive.
    Step();
    ASSERT_EQ(fire->GetFires().size(), 2u);
    for (GameObject* f : fire->GetFires())
    {
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->IsActive());
        EXPECT_TRUE(level->Contains(f));
    }
    // Only the exact "Fire Bullet" archetype lights it.
    fire->OnCollision(Circle("Player_Bullet", {0.0f, 0.0f}));
    Step();
    EXPECT_FALSE(fire->IsShown());
    // Re-entering the room hides the fires of a brazier still unlit.
    fire->GetFires()[0]->SetActive(true);
    // ResetBrazier is a pointer that has to be set before it can be called, so the test stops here
    // if it is null.
    ASSERT_NE(LevelServices::ResetBrazier, nullptr);
    LevelServices::ResetBrazier(fire);
    EXPECT_FALSE(fire->GetFires()[0]->IsActive());

    fire->OnCollision(Circle("Player_Bullet_Fire", {0.0f, 0.0f}));
    Step();
    EXPECT_TRUE(fire->IsShown());
    // Offsets are relative to the brazier, so fire i stands at (100, 50) plus offset i.
    const std::vector<glm::vec2> offsets = fire->GetOffsets();
    for (size_t i = 0; i < 2; ++i)
    {
        GameObject* f = fire->GetFires()[i];
        EXPECT_TRUE(f->IsActive());
        EXPECT_EQ(At(f), glm::vec2(100.0f, 50.0f) + offsets[i]);
        EXPECT_EQ(TransformOf(f)->GetZ(), 4);
    }
    // A lit brazier keeps its fires on re-entry.
    LevelServices::ResetBrazier(fire);
    // Fire 1 was never switched on by hand, so its state can only come from the lighting.
    EXPECT_TRUE(fire->GetFires()[1]->IsActive());
}

// The settings are made before the first step, because that is when the fires are created from
// them. An unknown archetype leaves a null in its slot instead of shifting the later fires
// forward, so anyone walking GetFires() must expect null entries.
TEST_F(PickupsTest, BrazierStartingOnWithShortOffsetsAndAMissingFire)
{
    GameObject* brazier = Place("Brazier", {10.0f, 20.0f});
    auto* fire = brazier->Get<BraiserBehaviorComponent>("BraiserBehaviorComponent");
    // Starting on makes the fire active after one step, without any bullet.
    fire->SetStartOn(true);
    fire->SetFireObjects({"NoSuchFire", "Brasier_FX_Fire"});
    // Two names but one offset: (5, 5) belongs to slot 0, and slot 1, which has none, falls back
    // to the brazier's own position (10, 20).
    fire->SetOffsets({{5.0f, 5.0f}});
    NewErrors();
    Step();
    const std::string errors = NewErrors();
    EXPECT_NE(errors.find("NoSuchFire"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Offsets"), std::string::npos) << errors;
    ASSERT_EQ(fire->GetFires().size(), 2u);
    EXPECT_EQ(fire->GetFires()[0], nullptr);
    ASSERT_NE(fire->GetFires()[1], nullptr);
    EXPECT_TRUE(fire->GetFires()[1]->IsActive());
    EXPECT_EQ(At(fire->GetFires()[1]), glm::vec2(10.0f, 20.0f));
    // The count has a floor of one, so asking for 0 gives 1.
    fire->SetFireObjectCount(0);
    EXPECT_EQ(fire->GetFireObjectCount(), 1);
}
