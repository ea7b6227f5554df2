/*
 * Drives the two collision systems together: one clears last frame's contacts, the other walks the
 * object pairs, runs callbacks, records contacts and moves or turns bodies. Probes write each
 * callback to the scene's log as "self<-other", so a test can check order as well as outcome. Many
 * tests act from inside a callback, by removing, destroying, aborting or leaving the level, to pin
 * down what the running pass still does afterwards. The switches, the pending flag and the current
 * level are global state, so the fixture sets the switches and the flag around each test.
 */
#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "support/GLTestContext.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"
#include "physics/CollisionVectorClear.h"

namespace
{
// One frame at 60 per second. The worked distances below depend on it: a speed of 600 moves a body
// 10 units per step.
constexpr float Step = 1.0f / 60.0f;

// The two collision systems, driven over the scene's list as the current level's list.
class CollisionPass : public testing::Test
{
protected:
    void SetUp() override
    {
        CollisionUpdate construct;  // both switches start clear
        CollisionUpdate::SetEnabled(true);
        LevelSwitchPending = false;
    }
    // These values are static or global and outlive the fixture, so they are put back for
    // whichever test runs next.
    void TearDown() override
    {
        CollisionUpdate::SetEnabled(false);
        CollisionUpdate::SetAbort(false);
        LevelSwitchPending = false;
    }

    // The clear has to come first: after both calls the contact lists hold what this pass found,
    // and in the other order they would be emptied before a test could read them.
    void Frame()
    {
        CollisionVectorClear::UpdateObjects(scene.list, Step);
        CollisionUpdate::UpdateObjects(scene.list, Step);
    }

    Scene scene;
};

using Objects = std::vector<GameObject*>;

TEST_F(CollisionPass, TriggerTellsBothRecordsBothMovesNobody)
{
    CircleColliderComponent* zone = scene.Circle("Zone", {0, 0}, 20.0f);
    // The centres are 25 apart and the radii add up to 30, so the circles overlap by 5. Without
    // the trigger flag that would be enough to push one of them.
    CircleColliderComponent* walker = scene.Circle("Walker", {25, 0}, 10.0f);
    zone->SetTrigger(true);
    scene.Probe(zone->GetParent());
    scene.Probe(walker->GetParent());

    Frame();

    // The object earlier in the list hears of the contact first, then the later one.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"Zone<-Walker", "Walker<-Zone"}));
    EXPECT_EQ(zone->contacts, Objects{walker->GetParent()});
    EXPECT_EQ(walker->contacts, Objects{zone->GetParent()});
    EXPECT_EQ(Scene::Position(zone), glm::vec2(0, 0));
    EXPECT_EQ(Scene::Position(walker), glm::vec2(25, 0));

    // Contacts are this frame's: gone once the two part.
    Scene::Transform(walker->GetParent())->SetTranslation({100, 0});
    Frame();
    EXPECT_TRUE(zone->contacts.empty());
    EXPECT_TRUE(walker->contacts.empty());
}

// One pair of circles that overlap by 20 - 15 = 5, with the positions expected after a single
// frame.
struct CircleResponse
{
    const char* what;
    const char* firstName;
    int firstStatic;
    const char* secondName;
    int secondStatic;
    glm::vec2 firstAfter;   // from (0, 0), radius 10
    glm::vec2 secondAfter;  // from (15, 0), radius 10
};

class CirclePush : public CollisionPass, public testing::WithParamInterface<CircleResponse>
{
};

TEST_P(CirclePush, EarlierGivesWayUnlessStatic)
{
    const CircleResponse& c = GetParam();
    CircleColliderComponent* first = scene.Circle(c.firstName, {0, 0}, 10.0f);
    CircleColliderComponent* second = scene.Circle(c.secondName, {15, 0}, 10.0f);
    Scene::Physics(first->GetParent())->SetStatic(c.firstStatic);
    Scene::Physics(second->GetParent())->SetStatic(c.secondStatic);

    Frame();

    // Whichever circle gives way moves by the whole overlap of 5: the first goes to -5, or, if it
    // is static, the second goes to 20. The overlap is not shared between them.
    EXPECT_EQ(Scene::Position(first), c.firstAfter) << c.what;
    EXPECT_EQ(Scene::Position(second), c.secondAfter) << c.what;
    // The contact is recorded in every case, also where neither circle moves.
    EXPECT_EQ(first->contacts.size(), 1u);
}

// Names matter as well as the static flags: two objects whose names begin with "Enemy_" stay where
// they are, while an enemy and a well separate like any other pair.
INSTANTIATE_TEST_SUITE_P(
    Responses, CirclePush,
    testing::Values(CircleResponse{"both moving", "Rock", 0, "Well", 0, {-5, 0}, {15, 0}},
                    CircleResponse{"first static", "Rock", 1, "Well", 0, {0, 0}, {20, 0}},
                    CircleResponse{"both static", "Rock", 1, "Well", 1, {0, 0}, {15, 0}},
                    CircleResponse{"enemy and well", "Enemy_Dash", 0, "Well", 0, {-5, 0}, {15, 0}},
                    CircleResponse{"two enemies pass", "Enemy_Dash", 0, "Enemy_Dummy", 0, {0, 0}, {15, 0}}),
    CaseName());

TEST_F(CollisionPass, CircleAndBoxAreReportedNotMoved)
{
    BoxColliderComponent* box = scene.Box("Crate", {0, 0}, {20, 20});
    // The box's right edge is at x = 10 and the ball reaches from 10 to 20, so they only just
    // touch, and that already counts as a contact.
    CircleColliderComponent* ball = scene.Circle("Ball", {15, 0}, 5.0f);
    Frame();
    EXPECT_EQ(box->contacts, Objects{ball->GetParent()});
    EXPECT_EQ(Scene::Position(ball), glm::vec2(15, 0));
    EXPECT_EQ(Scene::Position(box), glm::vec2(0, 0));
}

TEST_F(CollisionPass, PairsInListOrderOncePerFrameSkippingFlaglessAndInactive)
{
    CircleColliderComponent* a = scene.Circle("A", {0, 0}, 10.0f);
    scene.Object("NoCollider", {0, 0});
    CircleColliderComponent* off = scene.Circle("Off", {0, 0}, 10.0f);
    CircleColliderComponent* b = scene.Circle("B", {0, 0}, 10.0f);
    CircleColliderComponent* c = scene.Circle("C", {0, 0}, 10.0f);
    // All four circles lie on the same spot. Making them static keeps them there, so no push can
    // change which pairs overlap later in the pass.
    for (ColliderComponent* k : {a, off, b, c})
    {
        Scene::Physics(k->GetParent())->SetStatic(1);
        scene.Probe(k->GetParent());
    }
    off->GetParent()->ClearActiveFlag();

    Frame();

    // Three circles take part, which gives three pairs and two callbacks for each. Every pair
    // appears once, led by the object that comes first in the list.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"A<-B", "B<-A", "A<-C", "C<-A", "B<-C", "C<-B"}));
    EXPECT_EQ(a->contacts, (Objects{b->GetParent(), c->GetParent()}));
    EXPECT_EQ(c->contacts, (Objects{a->GetParent(), b->GetParent()}));
    EXPECT_TRUE(off->contacts.empty());
}

TEST_F(CollisionPass, FilterRefusesBeforeTheTest)
{
    CircleColliderComponent* bullet = scene.Circle("Bullet", {0, 0}, 10.0f);
    CircleColliderComponent* enemy = scene.Circle("Enemy_Dash", {5, 0}, 10.0f);
    // The filter compares archetype names, so these are set explicitly. The list then looks for
    // "Enemy" anywhere in the other object's archetype name.
    bullet->GetParent()->SetArchetypeName("Player_Bullet");
    enemy->GetParent()->SetArchetypeName("Enemy_Dash");
    auto* list = scene.Add<CollisionListComponent>(bullet->GetParent());
    list->SetNotCollide(true);
    list->SetObjects({{"Enemy", static_cast<unsigned>(NameSearchType::Contains)}});
    scene.Probe(bullet->GetParent());

    Frame();
    // The circles overlap by 15, so the empty log, the empty contacts and the unmoved bullet all
    // come from the filter and not from distance.
    EXPECT_TRUE(scene.log.empty());
    EXPECT_TRUE(bullet->contacts.empty());
    EXPECT_EQ(Scene::Position(bullet), glm::vec2(0, 0));
}

TEST_F(CollisionPass, TrackerRecordsWithoutCallbacksAndKeepsItsContacts)
{
    CircleColliderComponent* tracker = scene.Circle("Tracker", {0, 0}, 100.0f);
    CircleColliderComponent* enemy = scene.Circle("Enemy_Dash", {50, 0}, 10.0f);
    // Apart from names and sizes this is set up like an ordinary trigger zone, yet it gets
    // different treatment: no callbacks, and no clearing between frames.
    tracker->SetTrigger(true);
    scene.Probe(tracker->GetParent());
    scene.Probe(enemy->GetParent());

    Frame();
    Frame();
    EXPECT_TRUE(scene.log.empty());
    // Two frames each add the enemy and nothing removes it, so it is listed twice. The enemy's own
    // list is cleared as usual and holds one entry.
    EXPECT_EQ(tracker->contacts, (Objects{enemy->GetParent(), enemy->GetParent()}));
    EXPECT_EQ(enemy->contacts, Objects{tracker->GetParent()});
}

TEST_F(CollisionPass, SwitchedOffOrSwitchPendingDoesNothing)
{
    CircleColliderComponent* a = scene.Circle("A", {0, 0}, 10.0f);
    CircleColliderComponent* b = scene.Circle("B", {5, 0}, 10.0f);

    CollisionUpdate::SetEnabled(false);
    // A contact placed by hand makes the clear visible, since the pass is switched off and could
    // not add one itself.
    a->contacts.push_back(b->GetParent());
    Frame();  // the clear still runs
    EXPECT_TRUE(a->contacts.empty());
    // The circles overlap by 15, so a running pass would have moved this one.
    EXPECT_EQ(Scene::Position(a), glm::vec2(0, 0));

    CollisionUpdate::SetEnabled(true);
    Frame();
    ASSERT_EQ(a->contacts.size(), 1u);
    LevelSwitchPending = true;
    Frame();  // neither system runs: last pass's contacts stay
    EXPECT_EQ(a->contacts.size(), 1u);
    LevelSwitchPending = false;

    // Without a current level the systems' own updates do nothing at all.
    CurrentLevel = nullptr;
    CollisionVectorClear clear;
    CollisionUpdate pass;
    // Constructing a CollisionUpdate clears both static switches, so the pass must be enabled
    // again after the object is made. Otherwise the checks below would hold merely because it was
    // off.
    CollisionUpdate::SetEnabled(true);
    clear.Update(Step);
    pass.Update(Step);
    EXPECT_EQ(a->contacts.size(), 1u);
}

TEST_F(CollisionPass, SystemsWalkTheCurrentLevel)
{
    CircleColliderComponent* a = scene.Circle("A", {0, 0}, 10.0f);
    CircleColliderComponent* b = scene.Circle("B", {5, 0}, 10.0f);
    // Lies on top of the first circle but never joins the level's list, so a pass over the wrong
    // list would report it.
    CircleColliderComponent* elsewhere = scene.Circle("Elsewhere", {0, 0}, 10.0f);
    // A level's tile map loads its tileset image, which needs OpenGL.
    if (!GLTestContext::Get())
        GTEST_SKIP() << "no OpenGL context (run under xvfb-run)";
    // From here on the systems' own Update is called, which finds its objects through
    // CurrentLevel, unlike Frame, which hands over the scene's list.
    std::unique_ptr<Level> room(new Level("Room", ""));
    room->GetObjects() = {a->GetParent(), b->GetParent()};
    CurrentLevel = room.get();
    CollisionVectorClear clear;
    CollisionUpdate pass;
    CollisionUpdate::SetEnabled(true);
    // A marker contact: it disappears if the clear touches objects outside the level, and gains
    // company if the pass tests them.
    elsewhere->contacts.push_back(a->GetParent());

    clear.Update(Step);
    pass.Update(Step);
    EXPECT_EQ(a->contacts, Objects{b->GetParent()});
    EXPECT_EQ(b->contacts, Objects{a->GetParent()});
    EXPECT_EQ(elsewhere->contacts.size(), 1u);  // not in the level: neither cleared nor tested

    // A callback that leaves the level (here: no level is current any more) ends every further
    // pair of that level's objects.
    CircleColliderComponent* c = scene.Circle("C", {300, 0}, 10.0f);
    // These two overlap by 15, so they would meet in any pass that got as far as their pair.
    CircleColliderComponent* d = scene.Circle("D", {305, 0}, 10.0f);
    room->GetObjects().push_back(c->GetParent());
    room->GetObjects().push_back(d->GetParent());
    scene.Probe(a->GetParent())->react = [](GameObject*) { CurrentLevel = nullptr; };
    clear.Update(Step);
    pass.Update(Step);
    // The pair whose callback left the level is still recorded; only the pairs after it are
    // dropped.
    EXPECT_EQ(a->contacts, Objects{b->GetParent()});
    EXPECT_TRUE(c->contacts.empty());

    // The level owns its objects; these are the scene's.
    room->GetObjects().clear();
    // The level is freed when the test returns, so the global pointer must not keep leading to it.
    CurrentLevel = nullptr;
}

TEST_F(CollisionPass, DestructionAskedInCallbackIsHeardButNotRecorded)
{
    CircleColliderComponent* bullet = scene.Circle("Player_Bullet", {0, 0}, 5.0f);
    CircleColliderComponent* enemy = scene.Circle("Enemy", {4, 0}, 10.0f);
    // The first object asks for its own destruction in the first of the two callbacks, so the log
    // shows that the second callback still runs.
    scene.Probe(bullet->GetParent())->react = [&](GameObject*) { bullet->GetParent()->MarkForDestroy(); };
    scene.Probe(enemy->GetParent());

    Frame();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"Player_Bullet<-Enemy", "Enemy<-Player_Bullet"}));
    EXPECT_TRUE(bullet->contacts.empty());
    EXPECT_TRUE(enemy->contacts.empty());
    // The overlap is 5 + 10 - 4 = 11, so the bullet would have been pushed if the pair had gone on
    // to its response.
    EXPECT_EQ(Scene::Position(bullet), glm::vec2(0, 0));
}

// What a callback does to the first object, and whether that object still meets the third.
struct RemovalCase
{
    const char* what;
    int action;  // 0 remove collider, 1 switch off, 2 take out of the list, 3 destroy through the factory
};

class RemovalInCallback : public CollisionPass, public testing::WithParamInterface<RemovalCase>
{
};

TEST_P(RemovalInCallback, TakesPartInNoFurtherPair)
{
    const RemovalCase& c = GetParam();
    // All three circles overlap one another, with centres 5, 5 and 10 apart and radii adding up to
    // 20. A missing pair can therefore only be due to the removal.
    CircleColliderComponent* bullet = scene.Circle("Bullet", {0, 0}, 10.0f);
    CircleColliderComponent* enemy = scene.Circle("Enemy", {5, 0}, 10.0f);
    CircleColliderComponent* other = scene.Circle("Other", {-5, 0}, 10.0f);
    for (ColliderComponent* k : {bullet, enemy, other})
        Scene::Physics(k->GetParent())->SetStatic(1);
    GameObject* b = bullet->GetParent();
    GameObjectFactory::AddObject(b);
    scene.Probe(b);
    scene.Probe(other->GetParent());
    scene.Probe(enemy->GetParent())->react = [&](GameObject* hit) {
        // The enemy later meets the third circle too, and its callback runs again. This guard
        // limits the removal to the contact with the bullet.
        if (hit != b)
            return;
        switch (c.action)
        {
        case 0:
            b->RemoveComponent("CircleColliderComponent");
            break;
        case 1:
            b->SetActive(false);
            break;
        case 2:
            // The bullet was made first, so it is at the front. Erasing it shifts the others while
            // the pass is still running, and the enemy and the third circle must still meet
            // exactly once.
            scene.list.erase(scene.list.begin());
            break;
        default:
            // Destroying only queues the object for the factory's flush, so its collider can still
            // be read for the rest of the frame, as the contact checks below do.
            GameObjectFactory::DestroyObject(b);
            scene.list.erase(scene.list.begin());
            break;
        }
    };

    Frame();

    // The pair in progress is finished with the collider as it was; the bullet meets no one
    // after that, while the two others still meet.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"Bullet<-Enemy", "Enemy<-Bullet", "Enemy<-Other", "Other<-Enemy"}))
        << c.what;
    EXPECT_EQ(bullet->contacts, Objects{enemy->GetParent()});
    EXPECT_EQ(enemy->contacts, (Objects{b, other->GetParent()}));
    GameObjectFactory::RemoveObject(b);
    if (c.action == 3)
    {
        // Freed by the factory at the end of the frame, not before.
        scene.Release(b);
        GameObjectFactory::FlushDeferredDeletes();
    }
}

// Google Test allows no spaces in the names of parameterised tests, so the action number serves as
// the name and the description is kept for failure messages.
INSTANTIATE_TEST_SUITE_P(Removals, RemovalInCallback,
                         testing::Values(RemovalCase{"collider removed", 0}, RemovalCase{"switched off", 1},
                                         RemovalCase{"left the level", 2},
                                         RemovalCase{"destroyed", 3}),
                         [](const testing::TestParamInfo<RemovalCase>& info) { return std::to_string(info.param.action); });

TEST_F(CollisionPass, RemovedColliderStaysReadableUntilTheFrameEnds)
{
    // The callback of the second object removes the first's collider; the pass still records
    // on it (the memory is freed only by the end-of-frame flush).
    CircleColliderComponent* a = scene.Circle("A", {0, 0}, 10.0f);
    CircleColliderComponent* b = scene.Circle("B", {5, 0}, 10.0f);
    scene.Probe(b->GetParent())->react = [&](GameObject* other) { other->RemoveComponent("CircleColliderComponent"); };
    Frame();
    EXPECT_EQ(a->contacts, Objects{b->GetParent()});
    // The object already answers that it has no such component, although the contact was recorded
    // on that component during the same pass.
    EXPECT_EQ(a->GetParent()->GetComponent("CircleColliderComponent"), nullptr);
    // The flag stays although the collider is gone, and the object is left out from now on.
    EXPECT_TRUE(a->GetParent()->HasCollider());
    // Flushing before the next frame means that frame runs with the collider's memory gone, so a
    // pass still holding on to it would read freed memory.
    GameObjectFactory::FlushDeferredDeletes();
    Frame();
    EXPECT_TRUE(b->contacts.empty());
}

TEST_F(CollisionPass, AbortEndsOnlyThePassThatAskedForIt)
{
    CircleColliderComponent* a = scene.Circle("A", {0, 0}, 10.0f);
    CircleColliderComponent* b = scene.Circle("B", {5, 0}, 10.0f);
    CircleColliderComponent* c = scene.Circle("C", {300, 0}, 10.0f);
    CircleColliderComponent* d = scene.Circle("D", {305, 0}, 10.0f);
    // Static circles keep their overlap from frame to frame, so the same two pairs are there to
    // meet in the later passes.
    for (ColliderComponent* k : {a, b, c, d})
    {
        Scene::Physics(k->GetParent())->SetStatic(1);
        scene.Probe(k->GetParent());
    }
    // Lets one callback serve the whole test: it asks for an abort in the first pass and stays
    // quiet in the later ones.
    bool switchLevel = true;
    static_cast<ProbeBehaviorComponent*>(a->GetParent()->GetComponent("ProbeBehaviorComponent"))->react =
        [&](GameObject*) {
            if (switchLevel)
                CollisionUpdate::SetAbort(true);
        };

    // Asked during the pass: the pass ends right after that contact's callbacks.
    Frame();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"A<-B", "B<-A"}));
    // Both callbacks of the pair ran, but the abort takes effect before the contact is recorded.
    EXPECT_TRUE(a->contacts.empty());
    EXPECT_TRUE(c->contacts.empty());
    // The pass uses up the request when it ends, which is what lets the next one run whole.
    EXPECT_FALSE(CollisionUpdate::IsAbortRequested());

    // The next pass runs whole.
    switchLevel = false;
    scene.log.clear();
    Frame();
    // Two pairs, A with B and C with D, with two callbacks each.
    EXPECT_EQ(scene.log.size(), 4u);
    EXPECT_EQ(c->contacts, Objects{d->GetParent()});

    // A request made between passes that no pass consumed does not cut a later pass short.
    Scene::Transform(b->GetParent())->SetTranslation({100, 0});
    Scene::Transform(d->GetParent())->SetTranslation({400, 0});
    CollisionUpdate::SetAbort(true);
    Frame();  // no contact at all
    Scene::Transform(b->GetParent())->SetTranslation({5, 0});
    Scene::Transform(d->GetParent())->SetTranslation({305, 0});
    scene.log.clear();
    Frame();
    EXPECT_EQ(scene.log.size(), 4u);
    EXPECT_EQ(c->contacts, Objects{d->GetParent()});
}

// A stand-in for the dodge roll: dodging while its flag is set.
class RollComponent : public Component
{
public:
    explicit RollComponent(GameObject* parent) : Component(parent, "DodgeRollComponent") {}
    // The pass can recognise the roll through these virtual functions, so this class works without
    // being the real component type.
    bool IsDodgeRoll() const override { return true; }
    bool IsDodging() const override { return dodging; }
    bool dodging = false;
};

class PlayerMarkComponent : public Component
{
public:
    // Marks its owner as the player through MarksPlayer and has no behaviour of its own.
    explicit PlayerMarkComponent(GameObject* parent) : Component(parent, "PlayerBehaviorComponent") {}
    bool MarksPlayer() const override { return true; }
};

TEST_F(CollisionPass, DodgingPlayerPassesThroughProjectiles)
{
    CircleColliderComponent* player = scene.Circle("Player", {0, 0}, 10.0f);
    // The circles overlap by 15 - 5 = 10 in both halves of the test, and only the roll's flag
    // changes between them.
    CircleColliderComponent* shot = scene.Circle("Enemy_Projectile", {5, 0}, 5.0f);
    scene.Add<PlayerMarkComponent>(player->GetParent());
    auto* roll = scene.Add<RollComponent>(player->GetParent());
    scene.Probe(shot->GetParent());
    // Both colliders are marked as dodgeable here, and dodging is tested with that permission in
    // place on each side.
    player->SetPlayerCanDodge(true);
    shot->SetPlayerCanDodge(true);

    roll->dodging = true;
    Frame();
    EXPECT_TRUE(scene.log.empty());
    EXPECT_TRUE(player->contacts.empty());
    // With no callback and no contact, the projectile's dodged flag is the only trace of the pass
    // having seen the pair.
    EXPECT_TRUE(shot->IsDodged());

    roll->dodging = false;
    Frame();
    EXPECT_EQ(scene.log, std::vector<std::string>{"Enemy_Projectile<-Player"});
    EXPECT_EQ(player->contacts, Objects{shot->GetParent()});
    // The flag describes the latest pass and not the projectile's history: it goes back to false
    // once the roll is over.
    EXPECT_FALSE(shot->IsDodged());
    EXPECT_EQ(Scene::Position(player), glm::vec2(0, 0));  // never pushed apart
    EXPECT_EQ(Scene::Position(shot), glm::vec2(5, 0));
}

// A body moving at fixed steps: physics after the pass, as in the frame.
TEST_F(CollisionPass, MovingBallIsStoppedByAWall)
{
    CircleColliderComponent* ball = scene.Circle("Ball", {0, 100}, 10.0f);
    scene.Line("Wall", {0, 0}, {lineSegment{-200, 0, 200, 0}});
    PhysicsComponent* body = Scene::Physics(ball->GetParent());
    body->SetVelocity({30, -300});
    for (int i = 0; i < 120; ++i)
    {
        // The pass corrects the position first and the body moves afterwards, so the ball may end
        // a step slightly inside the wall until the next pass.
        Frame();
        body->Update(Step);
        // One step covers 300 / 60 = 5 units, so a ball resting at height 10 can sink to 5 at most
        // before it is corrected. The small extra allows for rounding.
        ASSERT_GE(Scene::Position(ball).y, 10.0f - 300.0f * Step - 1e-3f) << "frame " << i;
    }
    // One more pass without a step takes back the last sinking, leaving the ball its own radius
    // above the wall.
    Frame();
    EXPECT_NEAR(Scene::Position(ball).y, 10.0f, 1e-3f);
    // Two seconds at a speed of 30 would carry it about 60 units, so passing 30 shows that the
    // wall does not hold it sideways.
    EXPECT_GT(Scene::Position(ball).x, 30.0f);  // it slides along
}

// Boxes turn round on the axis on which they came in, and only then.
struct BoxBounce
{
    const char* what;
    glm::vec2 previous;  // moving box, size (20, 20), before its step
    glm::vec2 now;
    glm::vec2 velocity;
    glm::vec2 expected;
};

class BoxResponse : public CollisionPass, public testing::WithParamInterface<BoxBounce>
{
};

TEST_P(BoxResponse, FlipsOnTheEntryAxis)
{
    const BoxBounce& c = GetParam();
    BoxColliderComponent* mover = scene.Box("Crate", c.now, {20, 20});
    BoxColliderComponent* wall = scene.Box("Block", {0, 0}, {20, 20});
    Scene::Physics(wall->GetParent())->SetStatic(1);
    PhysicsComponent* body = Scene::Physics(mover->GetParent());
    // No physics step has run, so the position before the step is set by hand. The case from the
    // left was 25 apart in x, more than the 20 needed to overlap, but only 5 apart in y; x is
    // therefore the axis on which it came in.
    body->previousPosition = c.previous;
    body->SetVelocity(c.velocity);
    Frame();
    ASSERT_EQ(mover->contacts.size(), 1u) << c.what;
    EXPECT_EQ(body->GetVelocity(), c.expected) << c.what;
}

// The last two cases overlap on both axes before and after the step. No axis was entered, so the
// velocity stays as it was even though the boxes are in contact.
INSTANTIATE_TEST_SUITE_P(
    Bounces, BoxResponse,
    testing::Values(BoxBounce{"from the left", {-25, 5}, {-15, 5}, {600, 0}, {-600, 0}},
                    BoxBounce{"from the right", {25, 5}, {15, 5}, {-600, 0}, {600, 0}},
                    BoxBounce{"from above", {5, 25}, {5, 15}, {0, -600}, {0, 600}},
                    BoxBounce{"from below", {5, -25}, {5, -15}, {0, 600}, {0, -600}},
                    BoxBounce{"sliding along the top", {-2, 15}, {2, 15}, {240, 0}, {240, 0}},
                    BoxBounce{"already inside", {3, 3}, {4, 4}, {60, 60}, {60, 60}}),
    CaseName());

TEST_F(CollisionPass, BoxBouncesOffABoxInsteadOfJittering)
{
    // Coming in from the left and drifting up a little: only the x velocity turns round.
    BoxColliderComponent* mover = scene.Box("Crate", {-45, 0}, {20, 20});
    BoxColliderComponent* wall = scene.Box("Block", {0, 0}, {20, 20});
    Scene::Physics(wall->GetParent())->SetStatic(1);
    PhysicsComponent* body = Scene::Physics(mover->GetParent());
    body->SetVelocity({600, 30});
    int flips = 0;
    for (int i = 0; i < 60; ++i)
    {
        // The speed is compared on either side of the pass alone, so a change made by the physics
        // step would not count as a flip.
        const float before = body->GetVelocity().x;
        Frame();
        if (body->GetVelocity().x != before)
            ++flips;
        body->Update(Step);
    }
    // A box that turned round each time it was found overlapping would flip again and again and
    // stay at the wall. A single flip means it left for good.
    EXPECT_EQ(flips, 1);
    EXPECT_LT(body->GetVelocity().x, 0.0f);
    EXPECT_EQ(body->GetVelocity().y, 30.0f);
    // After the turn it moves away at 10 units per step for the rest of the 60 frames, so it ends
    // far beyond -100.
    EXPECT_LT(Scene::Position(mover).x, -100.0f);
}
}
