/*
 * Runs dashing enemies step by step and checks when they die, what they drop during a dash, how
 * they bounce off each other, how they take hits and fade, and which settings they refuse. The
 * fixture gives each test a fresh level, and most tests add a bare object named Player as the
 * target before the first update. Time passes through direct Update calls and collisions are
 * direct OnCollision calls, so a test decides their exact order. Results are read from the
 * component's own fields and by counting objects in the world. The wobble angle is static, shared
 * by all dashers, and outlives a single test.
 */
#include <algorithm>
#include <vector>

#include "EnemyTestSupport.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/EnemyDashBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "physics/PhysicsComponent.h"

namespace
{
// A hundredth of a second per update. The time tolerances below are multiples of it: 0.02 is two
// steps and 0.03 is three.
constexpr float Step = 1.0f / 100.0f;

EnemyDashBehaviorComponent* DasherOf(GameObject* object)
{
    return object->Get<EnemyDashBehaviorComponent>("EnemyDashBehaviorComponent");
}

PhysicsComponent* PhysicsOf(GameObject* object)
{
    return object->Get<PhysicsComponent>("PhysicsComponent");
}

// Walks the world by index until WorldObjectAt returns false. With activeOnly false, spent shots
// that still sit in the world count too, which is how reuse is told from making new ones.
size_t CountArchetype(const char* archetype, bool activeOnly)
{
    size_t n = 0;
    GameObject* object = nullptr;
    for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
        if (object->GetArchetypeName() == archetype && (!activeOnly || object->IsActive()))
            ++n;
    return n;
}
}

class EnemyDashBehaviorTest : public EnemyTest
{
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        CurrentLevel = new Level("DashRoom", "");
        // The flag is static, so without this a value left by one test would carry over into the
        // next.
        EnemyDashBehaviorComponent::wobbleSet = false;
    }

    // Unlike a plain MakeAt, this also makes the dasher a member of CurrentLevel.
    GameObject* Dasher(glm::vec2 at)
    {
        GameObject* dasher = MakeAt("Enemy_Dash", at);
        CurrentLevel->AddObject(dasher);
        return dasher;
    }
};

TEST_F(EnemyDashBehaviorTest, LeavingTheRoomAreaKills)
{
    struct Case
    {
        glm::vec2 at;
        // The edge itself still belongs to the room: x = 850 and the corner (-850, 500) live,
        // while one unit further, x = 851 or y = -501, dies in a single update.
        bool alive;
    } cases[] = {{{850.0f, 0.0f}, true}, {{851.0f, 0.0f}, false}, {{0.0f, -501.0f}, false}, {{-850.0f, 500.0f}, true}};
    Target("Player", {0.0f, 0.0f});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        GameObject* dasher = Dasher(c.at);
        DasherOf(dasher)->Update(Step);
        EXPECT_EQ(DasherOf(dasher)->alive, c.alive);
        dasher->SetActive(false);
    }
}

TEST_F(EnemyDashBehaviorTest, ADashDropsItsProjectilesEvenlyAndReusesThemNextDash)
{
    Target("Player", {300.0f, 0.0f});
    GameObject* dasher = Dasher({0.0f, 0.0f});
    EnemyDashBehaviorComponent* behaviour = DasherOf(dasher);
    behaviour->SetDashAcceleration(0.0f);
    // This update comes before the timer is cleared, so whatever it writes to chargeTimer is
    // overwritten and the charge ends at once.
    behaviour->Update(Step);
    behaviour->chargeTimer = 0.0f;
    std::vector<float> drops;
    float time = 0.0f;
    // Counted before the dash starts. A shot dropped by the very update that enters state 1 is
    // therefore noticed in the first pass of the second loop, at time Step.
    size_t before = CountArchetype("Bullet_Enemy_Dash", true);
    while (behaviour->dashState != 1)
        behaviour->Update(Step);
    while (behaviour->dashState == 1)
    {
        behaviour->Update(Step);
        time += Step;
        const size_t now = CountArchetype("Bullet_Enemy_Dash", true);
        // A rise in active shots marks a drop. Two shots in one step would give one entry, so the
        // size check below also proves that they come apart.
        if (now > before)
            drops.push_back(time);
        before = now;
    }
    ASSERT_EQ(drops.size(), 4u);
    // Expected at 0.01, 0.26, 0.51 and 0.76 seconds, each within two steps. Step is added because
    // time moves on before the count is compared.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(drops[i], 0.25f * static_cast<float>(i) + Step, 0.02f);
    const size_t made = CountArchetype("Bullet_Enemy_Dash", false);
    EXPECT_EQ(made, 4u);
    // Their flights end; the next dash takes them again instead of making more.
    GameObject* object = nullptr;
    // Switched off rather than destroyed, so they stay in the world for the next dash and in the
    // full count.
    for (size_t i = 0; GameObjectFactory::WorldObjectAt(i, object); ++i)
        if (object->GetArchetypeName() == "Bullet_Enemy_Dash")
            object->SetActive(false);
    behaviour->chargeTimer = 0.0f;
    while (behaviour->dashState != 1)
        behaviour->Update(Step);
    while (behaviour->dashState == 1)
        behaviour->Update(Step);
    // Inactive shots are counted as well, so one freshly made shot would already raise this to
    // five.
    EXPECT_EQ(CountArchetype("Bullet_Enemy_Dash", false), 4u);
}

TEST_F(EnemyDashBehaviorTest, TouchingDashersPushApartAndBounce)
{
    Target("Player", {0.0f, 300.0f});
    GameObject* left = Dasher({0.0f, 0.0f});
    GameObject* right = Dasher({20.0f, 0.0f});
    DasherOf(left)->Update(Step);
    DasherOf(right)->Update(Step);
    // Velocities and positions are set after the updates, so nothing those updates did to them
    // reaches the collision.
    PhysicsOf(left)->SetVelocity({10.0f, 0.0f});
    PhysicsOf(right)->SetVelocity({-10.0f, 0.0f});
    TransformOf(left)->SetTranslation({0.0f, 0.0f});
    TransformOf(right)->SetTranslation({20.0f, 0.0f});
    DasherOf(left)->OnCollision(right);
    // The left dasher has already been pushed to -16 when this runs, so the gap is 36 and no
    // longer 20. That is why the right one is checked for direction and not for an exact place.
    DasherOf(right)->OnCollision(left);
    EXPECT_NEAR(PositionOf(left).x, -16.0f, 1e-4f);
    // Both handlers have run by now. If one call reversed both dashers, the second would turn them
    // back to their first velocities.
    EXPECT_EQ(PhysicsOf(left)->GetVelocity(), glm::vec2(-10.0f, 0.0f));
    EXPECT_EQ(PhysicsOf(right)->GetVelocity(), glm::vec2(10.0f, 0.0f));
    EXPECT_GT(PositionOf(right).x, 20.0f);
}

TEST_F(EnemyDashBehaviorTest, HitsFlashTheKillingOneFadesAndDestroys)
{
    Target("Player", {0.0f, 300.0f});
    GameObject* dasher = Dasher({0.0f, 0.0f});
    EnemyDashBehaviorComponent* behaviour = DasherOf(dasher);
    behaviour->Update(Step);
    GameObject* bullet = Make("Player_Bullet");
    bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->SetDamage(1.0f);
    behaviour->OnCollision(bullet);
    EXPECT_TRUE(behaviour->hitFlashing);
    EXPECT_FLOAT_EQ(behaviour->hitFlashTimer, 0.3f);
    // Forty steps are 0.4 seconds, enough to outlast the 0.3 second flash, after which the tint
    // must be the base tint again.
    for (int i = 0; i < 40; ++i)
        behaviour->Update(Step);
    EXPECT_EQ(dasher->Get<SpriteComponent>("SpriteComponent")->GetTint(), behaviour->baseTint);
    bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->SetDamage(10.0f);
    behaviour->OnCollision(bullet);
    EXPECT_FALSE(behaviour->alive);
    EXPECT_EQ(behaviour->dashState, 3);
    // The health after the killing hit is kept to show that a further hit on a dead dasher takes
    // nothing more.
    const float health = behaviour->currentHealth;
    behaviour->OnCollision(bullet);
    EXPECT_EQ(behaviour->currentHealth, health);
    int frames = 0;
    // The cap of 1000 steps, ten seconds, lets a dasher that is not marked for destruction fail
    // the check below instead of looping forever.
    while (!dasher->IsMarkedForDestroy() && frames < 1000)
    {
        behaviour->Update(Step);
        ++frames;
    }
    EXPECT_NEAR(frames * Step, behaviour->GetDeathEffectDuration(), 0.03f);
    EXPECT_LT(dasher->Get<SpriteComponent>("SpriteComponent")->GetTint().a, 0.1f);
}

// A room left while a killed dasher still fades: it does not come back with the room.
TEST_F(EnemyDashBehaviorTest, ARoomLeftDuringTheDeathFadeDropsTheKilledDasher)
{
    Target("Player", {0.0f, 300.0f});
    // The dashers come from MakeAt and not from Dasher, so they are put in this room and not in
    // CurrentLevel.
    Level* room = new Level("DashRoomLeft", "");
    GameObject* living = MakeAt("Enemy_Dash", {-200.0f, 0.0f});
    GameObject* killed = MakeAt("Enemy_Dash", {200.0f, 0.0f});
    for (GameObject* dasher : {living, killed})
    {
        room->AddObject(dasher);
        DasherOf(dasher)->Update(Step);
    }
    DasherOf(killed)->Die();
    DasherOf(killed)->Update(Step);
    // Precondition of the test: were the fade already over, leaving the room would prove nothing
    // about a dasher killed but not yet gone.
    ASSERT_FALSE(killed->IsMarkedForDestroy()) << "still fading";
    room->Deactivate();
    EXPECT_TRUE(room->Contains(living));
    EXPECT_FALSE(room->Contains(killed));
    delete room;
    GameObjectFactory::FlushDeferredDeletes();
}

TEST_F(EnemyDashBehaviorTest, RefusedSettingsKeepTheOldValue)
{
    GameObject* dasher = Dasher({0.0f, 0.0f});
    EnemyDashBehaviorComponent* behaviour = DasherOf(dasher);
    behaviour->SetChanceToPlayer(40.0f);
    // One value above and one below the accepted range. Neither is clamped to a limit; the earlier
    // 40 stays.
    behaviour->SetChanceToPlayer(150.0f);
    behaviour->SetChanceToPlayer(-1.0f);
    EXPECT_EQ(behaviour->GetChanceToPlayer(), 40.0f);
    behaviour->SetBulletsToDrop(3);
    behaviour->SetBulletsToDrop(-2);
    EXPECT_EQ(behaviour->GetBulletsToDrop(), 3);
    behaviour->SetProjectileType("NoSuchShot");
    EXPECT_EQ(behaviour->GetProjectileType(), "Bullet_Enemy_Dash");
    // A type that is accepted, to show that the setter did not simply ignore the call before.
    behaviour->SetProjectileType("Bullet_Enemy_Boss");
    EXPECT_EQ(behaviour->GetProjectileType(), "Bullet_Enemy_Boss");
}

TEST_F(EnemyDashBehaviorTest, EveryChargingDasherTurnsTheSharedWobble)
{
    Target("Player", {0.0f, 300.0f});
    for (int dashers : {1, 2})
    {
        SCOPED_TRACE(dashers);
        std::vector<GameObject*> made;
        for (int i = 0; i < dashers; ++i)
            made.push_back(Dasher({100.0f * i, 0.0f}));
        for (GameObject* d : made)
            DasherOf(d)->Update(Step);
        // Read after a first round of updates, so only the second round is measured. One dasher
        // adds 0.07853982 in a step and two add 0.15707964, so the angle turns faster the more
        // dashers are charging.
        const float before = EnemyDashBehaviorComponent::wobbleAngle;
        for (GameObject* d : made)
            DasherOf(d)->Update(Step);
        EXPECT_NEAR(EnemyDashBehaviorComponent::wobbleAngle - before, 0.07853982f * dashers, 1e-5f);
        for (GameObject* d : made)
            d->SetActive(false);
    }
}
