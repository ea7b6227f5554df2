// Room doors, the room tracker and the room bounds: the door's five states, its slides measured
// on the position each frame starts with, the order of its direction flags, its key check, the
// tracker's records (kept over passes that did not run to their end) and the gaps open doors
// make in the bounds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "behaviors/ActiveAssetTrackerComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/MainDoorBehaviorComponent.h"
#include "behaviors/PosClampComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"
#include "physics/PhysicsComponent.h"

namespace
{
class DoorTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        Place("Tracker", {0.0f, 0.0f});
    }

    // A door at the origin, 200 pixels of slide at 400 pixels per second (20 per 0.05 s frame).
    MainDoorBehaviorComponent* Door(const char* archetype = "DoorLeft", float openTimer = 0.5f)
    {
        doorObject = Place(archetype, {0.0f, 0.0f});
        auto* door = doorObject->Get<MainDoorBehaviorComponent>("MainDoorBehaviorComponent");
        door->SetOpenTimer(openTimer);
        return door;
    }
    void OnlyFlags(MainDoorBehaviorComponent* door, bool up, bool down, bool right, bool left)
    {
        door->Upward = up;
        door->Downward = down;
        door->Right = right;
        door->Left = left;
    }
    glm::vec2 Velocity() { return doorObject->Get<PhysicsComponent>("PhysicsComponent")->GetVelocity(); }

    GameObject* doorObject = nullptr;
};
}

TEST_F(DoorTest, TrackerRecordsArchetypesWithoutTheirLastCharacter)
{
    GameObject* dashA = Circle("Enemy_Dash", {10.0f, 0.0f});
    GameObject* dummy = Circle("Enemy_Dummy", {20.0f, 0.0f});
    GameObject* dashB = Circle("Enemy_Dash", {30.0f, 0.0f});
    auto records = ActiveAssetTrackerComponent::CountContacts({dashA, dummy, dashB, nullptr});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], ActiveAssetTrackerComponent::Record("Enemy_Das", 2));
    EXPECT_EQ(records[1], ActiveAssetTrackerComponent::Record("Enemy_Dumm", 1));

    // In the room, through the collision pass: "Enemy" asks for "Ene"; the energy orb matches too.
    Step();
    EXPECT_EQ(ActiveAssetTrackerComponent::CountTrackedAssets("Enemy"), 2);
    EXPECT_EQ(ActiveAssetTrackerComponent::CountTrackedAssets("Potion"), 0);
    for (GameObject* o : {dashA, dummy, dashB})
        o->MarkForDestroy();
    Circle("EnergyOrb", {0.0f, 50.0f});
    Step();
    EXPECT_EQ(ActiveAssetTrackerComponent::CountTrackedAssets("Enemy"), 1);
    // Outside the tracker's circle nothing counts.
    Circle("Enemy_Far", {750.0f, 750.0f});
    Step();
    EXPECT_EQ(ActiveAssetTrackerComponent::CountTrackedAssets("Enemy"), 1);
}

// The recount groups the contacts by archetype before it counts: the records must come out as
// when every base is looked for in every contact, in the order of the contacts.
TEST_F(DoorTest, TrackerRecordsAsOneContactAfterAnother)
{
    using Record = ActiveAssetTrackerComponent::Record;
    auto plain = [](const std::vector<GameObject*>& contacts) {
        std::vector<Record> records;
        for (GameObject* c : contacts)
        {
            if (!c)
                continue;
            const std::string& a = c->GetArchetypeName();
            const std::string base = a.empty() ? a : a.substr(0, a.size() - 1);
            bool known = false;
            for (const Record& r : records)
                known = known || r.first == base;
            if (known)
                continue;
            int n = 0;
            for (GameObject* o : contacts)
                n += o && o->GetArchetypeName().find(base) != std::string::npos ? 1 : 0;
            records.emplace_back(base, n);
        }
        return records;
    };
    std::map<std::string, GameObject*> made;
    auto of = [&](const std::string& archetype) {
        auto it = made.find(archetype);
        if (it == made.end())
            it = made.emplace(archetype, Circle(archetype, {900.0f, 900.0f})).first;
        return it->second;
    };
    const std::vector<std::vector<std::string>> cases = {
        {"Enemy_Dash", "Enemy_Dummy", "Enemy_Dash"},
        // two archetypes of one base; a name inside another; a one-letter and an empty name
        {"Earth_Orb_Dummy1", "Pot", "Earth_Orb_Dummy2", "Earth_Orb_Dummy1"},
        {"Enemy_Dashy", "Enemy_Dash", "EnergyOrb", "Enemy_Dash"},
        {"P", "Pot", "", "Pot"},
        {"Wall", "Wall", "Wall"},
        {},
    };
    for (const auto& names : cases)
    {
        std::vector<GameObject*> contacts;
        for (const std::string& name : names)
            contacts.push_back(of(name));
        contacts.insert(contacts.begin() + static_cast<long>(contacts.size() / 2), nullptr);
        EXPECT_EQ(ActiveAssetTrackerComponent::CountContacts(contacts), plain(contacts)) << testing::PrintToString(names);
    }
    // Into a list that held more records before: the old ones go.
    std::vector<Record> reused(5, Record("Old", 9));
    std::vector<ActiveAssetTrackerComponent::Kind> kinds;
    ActiveAssetTrackerComponent::CountContacts({of("Pot"), of("Rock")}, reused, kinds);
    EXPECT_EQ(reused, (std::vector<Record>{{"Po", 1}, {"Roc", 1}}));
}

TEST_F(DoorTest, WithoutTrackerNothingIsCountedAndThatIsReportedOnce)
{
    GameObjectFactory::FindObject("Tracker")->MarkForDestroy();
    Step();
    NewErrors();
    EXPECT_EQ(ActiveAssetTrackerComponent::CountTrackedAssets("Enemy"), 0);
    EXPECT_EQ(ActiveAssetTrackerComponent::CountTrackedAssets("Enemy"), 0);
    const std::string errors = NewErrors();
    const std::string line = "No \"Tracker\"";
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    EXPECT_EQ(errors.find(line), errors.rfind(line)) << errors;
}

TEST_F(DoorTest, ClosesOnEnemiesOpensOnceWhenTheyAreGone)
{
    MainDoorBehaviorComponent* door = Door();  // opens Upward, so it closes downwards
    GameObject* enemy = Circle("Enemy_Test", {100.0f, 100.0f});

    // Placed open; the first frame counts the enemy and starts closing.
    Step();
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(door->IsArmed());
    EXPECT_EQ(Velocity(), glm::vec2(0.0f, -400.0f));

    // The slide goes on while the frame starts at or above origin - 200: it ends on the first
    // frame that starts below, at -220.
    int frames = 1;
    while (door->IsArmed() && frames < 40)
    {
        Step();
        ++frames;
    }
    EXPECT_FALSE(door->IsOpen());
    EXPECT_FLOAT_EQ(At(doorObject).y, -220.0f);
    EXPECT_EQ(Velocity(), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(frames, 12);

    // Closed while the enemy is there.
    Steps(10);
    EXPECT_FALSE(door->IsOpen());
    EXPECT_FLOAT_EQ(At(doorObject).y, -220.0f);

    // The enemy goes: the Open Timer runs (0.5 s = 10 frames), then the door slides up by 200
    // from where it stopped, until a frame starts above -20.
    enemy->MarkForDestroy();
    Step();
    EXPECT_TRUE(door->IsArmed());
    Steps(10);
    EXPECT_FLOAT_EQ(At(doorObject).y, -220.0f);
    frames = 0;
    while (door->IsArmed() && frames < 40)
    {
        Step();
        ++frames;
    }
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FLOAT_EQ(At(doorObject).y, 0.0f);

    // Open for good: new enemies leave it where it is.
    Circle("Enemy_Test", {100.0f, 100.0f});
    Steps(20);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FALSE(door->IsArmed());
    EXPECT_FLOAT_EQ(At(doorObject).y, 0.0f);
}

TEST_F(DoorTest, LastDirectionFlagThatHoldsGivesTheVelocity)
{
    struct Case
    {
        bool up, down, right, left;
        glm::vec2 closing;
    };
    const Case cases[] = {
        {true, false, false, false, {0.0f, -400.0f}}, {false, true, false, false, {0.0f, 400.0f}},
        {false, false, true, false, {-400.0f, 0.0f}}, {false, false, false, true, {400.0f, 0.0f}},
        {true, false, true, false, {-400.0f, 0.0f}},  {true, true, false, false, {0.0f, 400.0f}},
        {false, true, false, true, {400.0f, 0.0f}},   {true, true, true, true, {400.0f, 0.0f}},
    };
    Circle("Enemy_Test", {100.0f, 100.0f});
    for (const Case& c : cases)
    {
        MainDoorBehaviorComponent* door = Door();
        OnlyFlags(door, c.up, c.down, c.right, c.left);
        Step();
        EXPECT_EQ(Velocity(), c.closing) << c.up << c.down << c.right << c.left;
        doorObject->MarkForDestroy();
        Step();
    }
}

TEST_F(DoorTest, OneUnfinishedPassDoesNotOpenAClosedDoor)
{
    MainDoorBehaviorComponent* door = Door();
    Circle("Enemy_Test", {100.0f, 100.0f});
    Steps(12);
    ASSERT_FALSE(door->IsOpen());
    ASSERT_FALSE(door->IsArmed());

    // A frame whose pass is off (as after every level switch) keeps the last whole count.
    CollisionUpdate::SetEnabled(false);
    Step();
    EXPECT_FALSE(CollisionUpdate::LastPassCompleted());
    EXPECT_EQ(ActiveAssetTrackerComponent::CountTrackedAssets("Enemy"), 1);
    CollisionUpdate::SetEnabled(true);
    // A frame held by a pending switch too.
    LevelSwitchPending = true;
    Step();
    LevelSwitchPending = false;
    Steps(30);
    EXPECT_FALSE(door->IsArmed());
    EXPECT_FALSE(door->IsOpen());
    EXPECT_FLOAT_EQ(At(doorObject).y, -220.0f);
}

TEST_F(DoorTest, AClosingDoorWhoseEnemiesGoSlidesBackAndStandsOpen)
{
    MainDoorBehaviorComponent* door = Door();
    GameObject* enemy = Circle("Enemy_Test", {100.0f, 100.0f});
    Steps(4);
    ASSERT_LT(At(doorObject).y, -40.0f);
    enemy->MarkForDestroy();
    Steps(20);
    EXPECT_FLOAT_EQ(At(doorObject).y, 0.0f);
    EXPECT_EQ(Velocity(), glm::vec2(0.0f, 0.0f));
    EXPECT_TRUE(door->IsOpen());
    EXPECT_TRUE(door->IsArmed());
    EXPECT_FALSE(door->IsMoving());
    // Still a door: a new enemy closes it again.
    Circle("Enemy_Test", {100.0f, 100.0f});
    Steps(14);
    EXPECT_FALSE(door->IsOpen());
}

TEST_F(DoorTest, KeyDoors)
{
    struct Case
    {
        int keyType, needed;
        int held;           // items of keyType the toucher holds
        bool unlocks;
        int left;           // items left afterwards
    };
    const Case cases[] = {
        {0, 2, 1, false, 1}, {0, 2, 2, true, 1},  {1, 3, 3, true, 3},  {1, 3, 2, false, 2},
        {0, 0, 0, false, 0},  // spends a key, so it needs one: the count never goes below 0
        {0, 0, 1, true, 0},  {3, -1, 5, false, 5}, {5, 1, 5, false, 5}, {-1, 0, 5, false, 5},
    };
    GameObject* carrier = Make("Player");
    auto* inventory = carrier->Get<InventoryComponent>("InventoryComponent");
    for (const Case& c : cases)
    {
        MainDoorBehaviorComponent* door = Door("DoorLeft_Key");
        door->keyType = c.keyType;
        door->numberNeeded = c.needed;
        door->Init();
        ASSERT_FALSE(door->IsUnlocked());
        const int slot = (c.keyType >= 0 && c.keyType <= 3) ? c.keyType : 1;
        inventory->SetCount(c.held, slot);
        door->OnCollision(carrier);
        EXPECT_EQ(door->IsUnlocked(), c.unlocks) << c.keyType << " " << c.needed << " " << c.held;
        EXPECT_EQ(inventory->GetCount(slot), c.left) << c.keyType << " " << c.needed << " " << c.held;
        doorObject->MarkForDestroy();
        Step();
    }
}

TEST_F(DoorTest, KeyDoorClosesWithoutEnemiesAndOpensOnceUnlocked)
{
    MainDoorBehaviorComponent* door = Door("DoorLeft_Key", 0.0f);
    Steps(12);
    EXPECT_FALSE(door->IsOpen());
    GameObject* carrier = Make("Player");
    carrier->Get<InventoryComponent>("InventoryComponent")->SetCount(1, 0);
    door->OnCollision(carrier);
    EXPECT_EQ(carrier->Get<InventoryComponent>("InventoryComponent")->GetCount(0), 0);
    Steps(14);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FLOAT_EQ(At(doorObject).y, 0.0f);
}

TEST_F(DoorTest, ClampLetsThroughOnlyTheGapsOfOpenDoors)
{
    Place("DoorLeft", {-700.0f, 0.0f});
    MainDoorBehaviorComponent* up = Place("DoorUp", {0.0f, 380.0f})->Get<MainDoorBehaviorComponent>("MainDoorBehaviorComponent");
    GameObject* walker = Circle("Walker", {0.0f, 0.0f});
    auto* clamp = static_cast<PosClampComponent*>(walker->AddComponent(new PosClampComponent(walker)));
    clamp->SetLeftBound(700.0f);
    clamp->SetRightBound(700.0f);
    clamp->SetTopBound(380.0f);
    clamp->SetBottomBound(380.0f);
    clamp->SetCanUseDoors(true);
    clamp->SetDoorWidths({200.0f, 200.0f, 100.0f, 200.0f});
    up->open = false;

    struct Case
    {
        glm::vec2 from, to;
    };
    const Case cases[] = {
        {{-720.0f, 100.0f}, {-720.0f, 100.0f}},   // on the edge of the left gap
        {{-720.0f, -100.0f}, {-720.0f, -100.0f}},
        {{-720.0f, 101.0f}, {-700.0f, 101.0f}},   // 1 pixel outside it
        {{-720.0f, -101.0f}, {-700.0f, -101.0f}},
        {{720.0f, 0.0f}, {700.0f, 0.0f}},         // no right door
        {{0.0f, 400.0f}, {0.0f, 380.0f}},         // the up door is shut
        {{0.0f, -400.0f}, {0.0f, -380.0f}},       // no down door
        {{-800.0f, 500.0f}, {-700.0f, 380.0f}},
    };
    for (const Case& c : cases)
    {
        TransformOf(walker)->SetTranslation(c.from);
        clamp->Update(0.05f);
        EXPECT_EQ(At(walker), c.to) << c.from.x << ", " << c.from.y;
    }
    EXPECT_NE(clamp->leftDoor, nullptr);
    EXPECT_EQ(clamp->rightDoor, nullptr);

    // Doors come and go with the level: none without a current level.
    CurrentLevel = nullptr;
    clamp->FindRoomDoors();
    EXPECT_EQ(clamp->leftDoor, nullptr);
    CurrentLevel = level;
}

// The clamps keep the doors they found while the level's list stays as it was; every change of
// the room shows at the next update.
TEST_F(DoorTest, ClampFollowsTheRoomsDoorsAsTheyComeAndGo)
{
    GameObject* walker = Circle("Walker", {0.0f, 0.0f});
    auto* clamp = static_cast<PosClampComponent*>(walker->AddComponent(new PosClampComponent(walker)));
    clamp->SetCanUseDoors(true);
    auto doorOf = [](GameObject* o) { return o->Get<MainDoorBehaviorComponent>("MainDoorBehaviorComponent"); };
    auto look = [&] {
        clamp->Update(0.05f);
        return clamp->leftDoor;
    };
    EXPECT_EQ(look(), nullptr);
    GameObject* left = Place("DoorLeft", {-700.0f, 0.0f});
    EXPECT_EQ(look(), doorOf(left)) << "a door added to the room";
    EXPECT_EQ(look(), doorOf(left));

    // Another level made current has its own doors; back again, the first ones.
    Level* other = new Level("OtherRoom", "");
    GameObject* otherLeft = GameObjectFactory::CreateObject("DoorLeft");
    other->AddObject(otherLeft);
    CurrentLevel = other;
    EXPECT_EQ(look(), doorOf(otherLeft));
    CurrentLevel = level;
    EXPECT_EQ(look(), doorOf(left));
    delete other;
    GameObjectFactory::FlushDeferredDeletes();

    // Renamed, its wall word gone: no door; named for the wall again: found again.
    left->SetName("Gate");
    EXPECT_EQ(look(), nullptr);
    left->SetName("DoorLeft");
    EXPECT_EQ(look(), doorOf(left));
    // Its behaviour taken off (the level editor can): an object without a door opens no gap.
    left->RemoveComponent("MainDoorBehaviorComponent");
    EXPECT_EQ(look(), nullptr);
    // Destroyed at the end of a frame: gone from the clamp, and a new door is found.
    left->MarkForDestroy();
    Step();
    EXPECT_EQ(look(), nullptr);
    GameObject* second = Place("DoorLeft_Key", {-700.0f, 0.0f});
    EXPECT_EQ(look(), doorOf(second));
}

TEST_F(DoorTest, ClampWidthsFollowCanUseDoors)
{
    PosClampComponent clamp(nullptr);
    clamp.SetLeftBound(600.0f);
    clamp.SetRightBound(800.0f);
    clamp.SetTopBound(300.0f);
    clamp.SetBottomBound(400.0f);
    EXPECT_EQ(clamp.GetCentre(), glm::vec2(100.0f, -50.0f));
    clamp.SetCanUseDoors(true);
    clamp.SetDoorWidths({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    clamp.SetCanUseDoors(false);
    EXPECT_TRUE(clamp.GetDoorWidths().empty());
    clamp.SetCanUseDoors(true);
    EXPECT_EQ(clamp.GetDoorWidths(), std::vector<float>(4, 0.0f));
    // A copy from a prototype keeps bounds and widths.
    clamp.SetDoorWidths({10.0f, 20.0f, 30.0f, 40.0f});
    PosClampComponent copy(&clamp, nullptr);
    EXPECT_EQ(copy.GetCentre(), glm::vec2(100.0f, -50.0f));
    EXPECT_EQ(copy.GetDoorWidths(), clamp.GetDoorWidths());
    // Widths shorter than four count the missing ones as 0 (no crash, gap on the line only).
    copy.SetDoorWidths({});
    copy.FindRoomDoors();
}
