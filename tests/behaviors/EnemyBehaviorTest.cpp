/*
 * Tests enemies through whole simulated frames: their drawn states, shots, hits, flashes, deaths
 * and removal from a room. A test makes an enemy with Spitter, which names "Target" as its prey,
 * places that target with Target, hurts the enemy with Hit and then runs Frame or Frames before it
 * reads the results. Countdowns and bullets are reached through the enemy's own named pools and
 * emitters. The flash phase is static and shared by all enemies, so SetUp puts it back to zero
 * before each test.
 */
#include <cmath>
#include <set>
#include <vector>

#include "EnemyTestSupport.h"
#include "audio/SoundManager.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/EnemyBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
// 30 updates per second, so the loops below count seconds as multiples of 30 frames: 30 * 12
// frames are 12 s.
constexpr float Step = 1.0f / 30.0f;
constexpr int KeyK = 75;

EnemyBehaviorComponent* EnemyOf(GameObject* object)
{
    return object->Get<EnemyBehaviorComponent>("EnemyBehaviorComponent");
}

// Looked up by component name, as an object can carry several components of one class. The cast
// gives null when the name belongs to another class.
PoolComponent* PoolOf(GameObject* object, const char* name)
{
    return dynamic_cast<PoolComponent*>(object->GetComponentByName(name));
}

// An enemy has at least two emitters, "Bullets" and "FX_Death", so the class alone would not tell
// which one is meant.
EmitterComponent* EmitterOf(GameObject* object, const char* name)
{
    return dynamic_cast<EmitterComponent*>(object->GetComponentByName(name));
}

// The projectiles of the enemy's "Bullets" emitter now in flight.
std::vector<GameObject*> ShotsInFlight(GameObject* enemy)
{
    std::vector<GameObject*> shots;
    for (Particle& p : EmitterOf(enemy, "Bullets")->GetParticles())
    {
        // A particle may have no object, or one that is switched off and waits for reuse; neither
        // is in flight.
        if (p.object && p.object->IsActive())
            shots.push_back(p.object);
    }
    return shots;
}

glm::vec2 VelocityOf(GameObject* object)
{
    return object->Get<PhysicsComponent>("PhysicsComponent")->GetVelocity();
}
}

class EnemyBehaviorTest : public EnemyTest
{
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        // Static, so it would carry over whatever phase the test before left.
        EnemyBehaviorComponent::flashPhase = 0.0f;
    }

    // A spitter aiming at "Target"; ranges as given.
    GameObject* Spitter(const char* archetype, float aggro, float attack, glm::vec2 at = {0.0f, 0.0f})
    {
        GameObject* enemy = MakeAt(archetype, at);
        EnemyBehaviorComponent* behaviour = EnemyOf(enemy);
        // The target is given by name, so it may be created after the enemy, as the tests do.
        behaviour->SetTargetObject("Target");
        behaviour->SetAggroRange(aggro);
        behaviour->SetAttackRange(attack);
        return enemy;
    }

    // Calls the collision handler directly, without a collision pass, so the effects of the hit
    // can be read before any frame has run. Each hit brings a bullet of its own.
    void Hit(GameObject* enemy, float damage)
    {
        GameObject* bullet = Make("Player_Bullet");
        bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->SetDamage(damage);
        EnemyOf(enemy)->OnCollision(bullet);
    }
};

TEST_F(EnemyBehaviorTest, TheTimerCountdownEndsOnItsMinimumAndTheNextStateIsDrawn)
{
    // A pool of max 1 drained over 1.5 s in 45 steps: float steps alone stop a hair above min.
    GameObject* enemy = Spitter("Enemy_Spitter", 0.0f, 0.0f);
    PoolComponent* timer = PoolOf(enemy, "Timer");
    timer->SetMax(1.0f);
    timer->SetCurrent(1.0f);
    // 1.5 s at 30 steps per second are 45 steps; the limit of 50 frames below leaves 5 spare.
    timer->StartTimedDrain(1.5f, 30.0f);
    Target("Target", {500.0f, 0.0f});
    int frames = 0;
    // The cap of 200 frames ends the loop if holdFire never clears, so the test fails instead of
    // hanging.
    while (EnemyOf(enemy)->holdFire && frames < 200)
    {
        Frame(Step);
        ++frames;
    }
    EXPECT_LT(frames, 50) << "the first countdown never ran out";
    EXPECT_FALSE(EnemyOf(enemy)->holdFire);
    // Refilled and draining again for the new state.
    EXPECT_GT(timer->GetCurrent(), 0.9f);
}

TEST_F(EnemyBehaviorTest, ACalmEnemyNeverChasesAndAHitMakesItHostileForGood)
{
    // The target stands 600 away with an aggro range of 10, so distance alone gives the enemy no
    // cause to turn hostile.
    GameObject* enemy = Spitter("Enemy_Spitter", 10.0f, 0.0f);
    Target("Target", {600.0f, 0.0f});
    EnemyBehaviorComponent* behaviour = EnemyOf(enemy);
    std::set<int> calm;
    for (int i = 0; i < 900; ++i)
    {
        Frame(Step);
        calm.insert(behaviour->GetState());
    }
    EXPECT_FALSE(behaviour->GetHostile());
    // States are gathered over 900 frames (30 s) because the next one is drawn: a single look
    // would prove little.
    for (int state : calm)
        EXPECT_TRUE(state == 1 || state == 2) << state;
    // Half a point wounds without killing: a plain spitter survives a hit of 1 as well.
    Hit(enemy, 0.5f);
    EXPECT_TRUE(behaviour->GetHostile());
    std::set<int> hostile;
    for (int i = 0; i < 1200; ++i)
    {
        Frame(Step);
        hostile.insert(behaviour->GetState());
        ASSERT_TRUE(behaviour->GetHostile());
    }
    // Which state is drawn is left to chance, so one of the three is enough within 1200 frames (40
    // s).
    EXPECT_TRUE(hostile.count(3) || hostile.count(4) || hostile.count(5));
}

TEST_F(EnemyBehaviorTest, NoShotInTheFirstCountdownThenShotsAtTheTimersIntervals)
{
    // Both ranges of 1000 take in the target at 300, so only the timers hold back the shots.
    GameObject* enemy = Spitter("Enemy_Spitter", 1000.0f, 1000.0f);
    EnemyBehaviorComponent* behaviour = EnemyOf(enemy);
    behaviour->SetAttackTimerMin(1.0f);
    behaviour->SetAttackTimerMax(2.0f);
    // The enemy stays put: its target is far enough that the speeds matter little.
    behaviour->SetWalkSpeed(0.0f);
    behaviour->SetChaseSpeed(0.0f);
    Target("Target", {300.0f, 0.0f});
    std::vector<float> shotTimes;
    float time = 0.0f;
    for (int i = 0; i < 30 * 12; ++i)
    {
        // A shot draws the next pause: the timer jumps up.
        const float before = behaviour->attackTimer;
        Frame(Step);
        time += Step;
        if (behaviour->attackTimer > before)
            shotTimes.push_back(time);
    }
    ASSERT_GE(shotTimes.size(), 4u);
    EXPECT_GT(shotTimes.front(), 1.4f) << "shot during the first countdown";
    for (size_t i = 1; i < shotTimes.size(); ++i)
    {
        const float gap = shotTimes[i] - shotTimes[i - 1];
        EXPECT_GE(gap, 1.0f - 0.01f);
        // A pause that runs out between two frames is noticed at the next one, so a gap may be one
        // frame longer than the maximum: 2 + 0.033 + 0.01 = 2.043 s.
        EXPECT_LE(gap, 2.0f + Step + 0.01f);
    }
    // The shot flies at the target from one pixel toward it.
    GameObject* shot = ShotsInFlight(enemy).front();
    EXPECT_GT(VelocityOf(shot).x, 0.0f);
    EXPECT_NEAR(VelocityOf(shot).y, 0.0f, 1e-3f);
}

TEST_F(EnemyBehaviorTest, RefusedSettingsKeepTheOldValue)
{
    GameObject* enemy = Spitter("Enemy_Spitter", 0.0f, 0.0f);
    EnemyBehaviorComponent* behaviour = EnemyOf(enemy);
    // The values go in by property name through reflection, not by calling the setters in C++.
    rttr::instance self = *behaviour;
    const rttr::type type = rttr::type::get<EnemyBehaviorComponent>();
    // The valid pair 1 and 3 comes first: the maximum of 0.5 in the first case is then wrong only
    // because it lies below the minimum. The other cases are negative.
    ASSERT_TRUE(type.get_property("AttackTimerMin").set_value(self, 1.0f));
    ASSERT_TRUE(type.get_property("AttackTimerMax").set_value(self, 3.0f));
    struct Case
    {
        const char* key;
        float value;
    } cases[] = {{"AttackTimerMax", 0.5f}, {"AttackTimerMax", -1.0f}, {"AttackTimerMin", -1.0f}, {"WalkSpeed", -5.0f},
                 {"ChaseSpeed", -5.0f}, {"AggroRange", -1.0f}, {"AttackRange", -1.0f}, {"FlashTimer", -0.1f}};
    for (const Case& c : cases)
    {
        rttr::property property = type.get_property(c.key);
        const float before = property.get_value(self).get_value<float>();
        property.set_value(self, c.value);
        // Compared with the value read just before, so the check does not depend on the
        // archetype's defaults.
        EXPECT_EQ(property.get_value(self).get_value<float>(), before) << c.key << " took " << c.value;
    }
}

TEST_F(EnemyBehaviorTest, HitsFlashThenKillAtOnceOrBeginTheStagedDeath)
{
    // A plain spitter outlives 1 damage; 3 kills it at once, which sets dying and takes its
    // collider. The burst spitter is dead after the same 3, but dying stays false and the collider
    // stays on while its staged death begins.
    struct Case
    {
        const char* archetype;
        float damage;
        bool dead, dying, colliderKept;
    } cases[] = {
        {"Enemy_Spitter", 1.0f, false, false, true},
        {"Enemy_Spitter", 3.0f, true, true, false},
        {"Enemy_Spitter_Burst", 3.0f, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.archetype) + " hit for " + std::to_string(c.damage));
        GameObject* enemy = Spitter(c.archetype, 0.0f, 0.0f);
        Target("Target", {500.0f, 0.0f});
        Hit(enemy, c.damage);
        EnemyBehaviorComponent* behaviour = EnemyOf(enemy);
        // Still the full 0.2 s, since no frame has run since the hit.
        EXPECT_FLOAT_EQ(behaviour->GetFlashTimer(), 0.2f);
        EXPECT_TRUE(behaviour->GetHostile());
        EXPECT_EQ(behaviour->IsDead(), c.dead);
        EXPECT_EQ(behaviour->dying, c.dying);
        // Pending deletes are carried out before the collider is looked for.
        GameObjectFactory::FlushDeferredDeletes();
        EXPECT_EQ(enemy->GetComponent("CircleColliderComponent") != nullptr, c.colliderKept);
        // Asked through the base class, as code that knows only a Component would ask.
        EXPECT_EQ(static_cast<Component*>(behaviour)->IsDefeated(), c.dead);
        enemy->MarkForDestroy();
    }
}

TEST_F(EnemyBehaviorTest, TheFlashEndsWhiteAfterTheLastHit)
{
    GameObject* enemy = Spitter("Enemy_Spitter", 0.0f, 0.0f);
    Target("Target", {500.0f, 0.0f});
    Hit(enemy, 0.5f);
    Frames(3, Step);
    SpriteComponent* sprite = enemy->Get<SpriteComponent>("SpriteComponent");
    EXPECT_FLOAT_EQ(sprite->GetTint().r, 1.0f);
    // 0.2 s after the hit, give or take a frame.
    Frames(5, Step);
    // 3 + 5 frames are 0.267 s, past the 0.2 s flash, so every channel must be back at 1.
    EXPECT_EQ(sprite->GetTint(), glm::vec4(1.0f));
}

TEST_F(EnemyBehaviorTest, EveryFlashingEnemyAdvancesTheSharedFlashPhase)
{
    for (int enemies : {1, 2})
    {
        SCOPED_TRACE(enemies);
        EnemyBehaviorComponent::flashPhase = 0.0f;
        std::vector<GameObject*> made;
        for (int i = 0; i < enemies; ++i)
            made.push_back(Spitter("Enemy_Spitter", 0.0f, 0.0f, {100.0f * i, 0.0f}));
        for (GameObject* enemy : made)
            Hit(enemy, 0.5f);
        Frame(0.01f);
        // Each flashing enemy adds 50 times the frame time: 0.01 s gives 0.5 for one enemy and 1.0
        // for two.
        EXPECT_NEAR(EnemyBehaviorComponent::flashPhase, 0.5f * enemies, 1e-5f);
        // Without this the enemy of the first round could still be flashing in the second and push
        // the phase to 1.5.
        for (GameObject* enemy : made)
            enemy->SetActive(false);
    }
}

TEST_F(EnemyBehaviorTest, StagedDeathsShowFourStagesOrEightyForTheBoss)
{
    struct Case
    {
        const char* archetype;
        int stages;
    } cases[] = {{"Enemy_Spitter_Burst", 4}, {"DesTesting_BigBossEnemy", 80}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.archetype);
        GameObject* enemy = Spitter(c.archetype, 0.0f, 0.0f);
        Target("Target", {500.0f, 0.0f});
        EnemyBehaviorComponent* behaviour = EnemyOf(enemy);
        Hit(enemy, 100.0f);
        ASSERT_TRUE(behaviour->IsDead());
        // Hits during the death only sound.
        Hit(enemy, 1.0f);
        EXPECT_EQ(behaviour->deathStage, 0);
        int frames = 0;
        // At most 1800 frames, or 60 s, for the stages to pass.
        while (behaviour->deathStage < c.stages && frames < 30 * 60)
        {
            Frame(Step);
            ++frames;
            ASSERT_LE(behaviour->deathStage, c.stages);
        }
        EXPECT_EQ(behaviour->deathStage, c.stages);
        GameObjectFactory::FlushDeferredDeletes();
        // The collider that outlived the killing hit must be gone by the last stage.
        EXPECT_EQ(enemy->GetComponent("CircleColliderComponent"), nullptr);
        // Another 660 frames (22 s) give the enemy time to be marked for destruction; the stage
        // must not climb further meanwhile.
        Frames(30 * 20 + 60, Step);
        EXPECT_TRUE(enemy->IsMarkedForDestroy());
        EXPECT_EQ(behaviour->deathStage, c.stages);
        enemy->SetActive(false);
    }
}

TEST_F(EnemyBehaviorTest, TheStagedDeathsSilenceEndsWithIt)
{
    SoundManager::PlayMusicLoop("Audio\\ST_Background\\ST_beatFire.wav", "Music", 16, 173);
    ASSERT_TRUE(SoundManager::IsPlaying("Music"));
    GameObject* enemy = Spitter("Enemy_Spitter_Burst", 0.0f, 0.0f);
    Target("Target", {500.0f, 0.0f});
    Hit(enemy, 100.0f);
    Frame(Step);
    EXPECT_FALSE(SoundManager::IsPlaying("Music"));
    // Up to 20 s, but the loop leaves as soon as stage 4, the last for this archetype, is reached.
    for (int i = 0; i < 30 * 20 && EnemyOf(enemy)->deathStage < 4; ++i)
        Frame(Step);
    EXPECT_TRUE(SoundManager::IsPlaying("Music"));
    // The sound manager is static, so the loop would play on into later tests.
    SoundManager::Stop("Music");
}

TEST_F(EnemyBehaviorTest, ABurstEnemyFiresAFanOfFiveFromItsOwnPosition)
{
    GameObject* enemy = Spitter("Enemy_Spitter_Burst", 0.0f, 0.0f, {10.0f, 20.0f});
    Target("Target", {10.0f, 300.0f});
    // Fired directly, without waiting for the attack timer. The target is straight above, so the
    // middle shot flies at a quarter turn (pi / 2).
    EnemyOf(enemy)->Shoot({10.0f, 20.0f}, {10.0f, 300.0f});
    std::vector<GameObject*> shots = ShotsInFlight(enemy);
    ASSERT_EQ(shots.size(), 5u);
    std::vector<float> angles;
    for (GameObject* shot : shots)
    {
        EXPECT_EQ(PositionOf(shot), glm::vec2(10.0f, 20.0f));
        const glm::vec2 v = VelocityOf(shot);
        // Taking off the quarter turn leaves each shot's offset from the aim. The projectile's
        // rotation is the same value, so an unrotated one points up.
        angles.push_back(std::atan2(v.y, v.x) - 3.14159265f / 2.0f);
        EXPECT_NEAR(TransformOf(shot)->GetRotation(), std::atan2(v.y, v.x) - 3.14159265f / 2.0f, 1e-4f);
    }
    std::sort(angles.begin(), angles.end());
    // Sorted, because the order of firing does not matter: the offsets are -0.2, -0.1, 0, 0.1 and
    // 0.2 radians.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(angles[static_cast<size_t>(i)], -0.2f + 0.1f * i, 1e-4f);
}

TEST_F(EnemyBehaviorTest, NoTargetNoDirectionNoCrash)
{
    // No "Target" yet: the enemy waits; a shot onto its own position is not fired.
    GameObject* enemy = Spitter("Enemy_Spitter", 1000.0f, 1000.0f);
    Frames(60, Step);
    EXPECT_EQ(VelocityOf(enemy), glm::vec2(0.0f));
    // Start and aim are equal, so the direction has length zero and cannot be normalised.
    EnemyOf(enemy)->Shoot({0.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_TRUE(ShotsInFlight(enemy).empty());
    Target("Target", {50.0f, 0.0f});
    Frame(Step);
    // The target placed after 60 frames of waiting is found by its name within one update.
    EXPECT_FLOAT_EQ(EnemyOf(enemy)->GetDistanceFromPlayer(), 50.0f);
}

TEST_F(EnemyBehaviorTest, ABulletWithoutItsBehaviourIsReportedOnceAndIgnored)
{
    GameObject* enemy = Spitter("Enemy_Spitter", 0.0f, 0.0f);
    GameObject* fake = Target("Fake", {0.0f, 0.0f});
    // The archetype name alone makes the enemy take the object for a player bullet, though it has
    // no BulletBehaviorComponent to read damage from.
    fake->SetArchetypeName("Player_Bullet");
    EXPECT_NO_THROW(EnemyOf(enemy)->OnCollision(fake));
    EXPECT_NO_THROW(EnemyOf(enemy)->OnCollision(fake));
    const std::string errors = NewErrors();
    EXPECT_NE(errors.find("killed itself first"), std::string::npos) << errors;
    // First and last place of the text are the same, so two collisions gave one report.
    EXPECT_EQ(errors.find("killed itself first"), errors.rfind("killed itself first"));
    EXPECT_FALSE(EnemyOf(enemy)->GetHostile());
}

TEST_F(EnemyBehaviorTest, LeftControlAndKKillEveryLivingEnemyAfterItsDeathBurst)
{
    Target("Target", {500.0f, 0.0f});
    GameObject* first = Spitter("Enemy_Spitter", 0.0f, 0.0f);
    GameObject* second = Spitter("Enemy_Spitter", 0.0f, 0.0f, {100.0f, 0.0f});
    Frame(Step);
    // Control goes down a frame before K, so it is already held when K is pressed.
    Hold(keys::LeftControl);
    Frame(Step);
    Hold(KeyK);
    Frame(Step);
    Release(KeyK);
    Release(keys::LeftControl);
    for (GameObject* enemy : {first, second})
    {
        EXPECT_TRUE(EnemyOf(enemy)->IsDead());
        EXPECT_TRUE(static_cast<Component*>(EnemyOf(enemy))->IsDefeated());
        // Hidden at once, destroyed only when the burst has played out.
        EXPECT_FALSE(enemy->IsMarkedForDestroy());
        bool bursting = false;
        for (Particle& p : EmitterOf(enemy, "FX_Death")->GetParticles())
            bursting = bursting || (p.object && p.object->IsActive());
        EXPECT_TRUE(bursting);
    }
    const float life = EmitterOf(first, "FX_Death")->GetMaxParticleLifetime();
    // The cast cuts off a part frame; two more frames make up for it and let the end of the burst
    // be noticed.
    Frames(static_cast<int>(life / Step) + 2, Step);
    EXPECT_TRUE(first->IsMarkedForDestroy());
    EXPECT_TRUE(second->IsMarkedForDestroy());
}

TEST_F(EnemyBehaviorTest, ALeftRoomDropsItsDeadEnemiesForGood)
{
    Target("Target", {500.0f, 0.0f});
    Level* room = new Level("EnemyRoom", "");
    GameObject* living = Spitter("Enemy_Spitter", 0.0f, 0.0f);
    GameObject* killed = Spitter("Enemy_Spitter", 0.0f, 0.0f, {100.0f, 0.0f});
    GameObject* debugKilled = Spitter("Enemy_Spitter", 0.0f, 0.0f, {200.0f, 0.0f});
    for (GameObject* enemy : {living, killed, debugKilled})
        room->AddObject(enemy);
    Hit(killed, 100.0f);
    // One enemy dies of a bullet, the other by a direct call of Die; leaving the room must drop
    // both.
    EnemyOf(debugKilled)->Die();
    // No frame has run since the deaths, so the room has to go by the enemies being defeated, not
    // by their having been destroyed already.
    room->Deactivate();
    EXPECT_TRUE(room->Contains(living));
    EXPECT_FALSE(room->Contains(killed));
    EXPECT_FALSE(room->Contains(debugKilled));
    // The level frees what it still lists.
    delete room;
    // Carries out the deletes still pending once the room is gone, so none reach the next test.
    GameObjectFactory::FlushDeferredDeletes();
}
