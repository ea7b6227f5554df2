// The gem gun: gem keys against the locks, the shot cooldowns (crossed between Earth and Fire),
// and the aim that follows the mouse in the world, also with a moved camera or none.
#include <algorithm>
#include <cmath>

#include "BehaviorTestSupport.h"
#include "audio/SoundManager.h"
#include "behaviors/GunGemBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "particles/EmitterComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
class GunGemTest : public BehaviorTest
{
protected:
    // The player joins the world before the gun is made, so the gun has someone to follow from its
    // first frame. A failed ASSERT here ends SetUp, and the test body is then skipped.
    void SetUp() override
    {
        BehaviorTest::SetUp();
        player = GameObjectFactory::NewObject("Player", false);
        player->AddComponent(new TransformComponent(player));
        player->BuildUpdateList();
        GameObjectFactory::AddObject(player);
        gunObject = Make("GunGem");
        ASSERT_NE(gunObject, nullptr);
        gun = gunObject->Get<GunGemBehaviorComponent>("GunGemBehaviorComponent");
        frames = gunObject->Get<SimpleAnimationComponent>("SimpleAnimationComponent");
        ASSERT_TRUE(gun && frames);
    }
    // The second frame, with the key up, lets a later Tap of the same key count as a new press.
    void Tap(int key)
    {
        Hold(key);
        Frame();
        Release(key);
        Frame();
    }
    glm::vec2 GunAt() const { return gunObject->Get<TransformComponent>("TransformComponent")->GetTranslation(); }

    GameObject* player = nullptr;
    GameObject* gunObject = nullptr;
    GunGemBehaviorComponent* gun = nullptr;
    // The gun's animation. Its frame number shows the gem and is one higher: gem 0 is frame 1, gem
    // 2 is frame 3.
    SimpleAnimationComponent* frames = nullptr;
};
}

TEST_F(GunGemTest, GemKeysFollowTheLocks)
{
    EXPECT_EQ(frames->GetCurrentFrame(), 1);
    Tap(keys::Two);
    Tap(keys::Three);
    // Both gems are still locked, so neither key changes the gem or plays the switch sound.
    EXPECT_EQ(gun->GetCurrentGem(), 0);
    EXPECT_FALSE(SoundManager::IsPlaying("SwitchWeaponSFX"));

    gun->SetEarthLocked(false);
    gun->SetFireLocked(false);
    EXPECT_EQ(gun->GetCurrentGem(), 0); // unlocking changes no gem
    Tap(keys::Three);
    EXPECT_EQ(gun->GetCurrentGem(), 2);
    EXPECT_EQ(frames->GetCurrentFrame(), 3);
    EXPECT_TRUE(SoundManager::IsPlaying("SwitchWeaponSFX"));
    // Keys in one frame: the last allowed one wins.
    Hold(keys::One);
    Hold(keys::Two);
    Frame();
    EXPECT_EQ(gun->GetCurrentGem(), 1);
    EXPECT_EQ(frames->GetCurrentFrame(), 2);
    Release(keys::One);
    Release(keys::Two);
    Frame();
    // Switching to the current gem, or to no gem at all, does nothing.
    SoundManager::Stop("SwitchWeaponSFX");
    // The sound was stopped just before, so it could be playing afterwards only if one of these
    // calls had switched. Gem 1 is the current one, and 7 and -1 lie outside the three gems 0 to
    // 2.
    gun->SwitchGem(1);
    gun->SwitchGem(7);
    gun->SwitchGem(-1);
    EXPECT_EQ(gun->GetCurrentGem(), 1);
    EXPECT_FALSE(SoundManager::IsPlaying("SwitchWeaponSFX"));
}

TEST_F(GunGemTest, CooldownsAfterEachShot)
{
    gun->SetEarthLocked(false);
    gun->SetFireLocked(false);
    gun->SetCooldownTime(0.2f);
    gun->SetCooldownFire(0.1f);
    gun->SetCooldownEarth(1.5f);
    struct Case
    {
        int gem;
        const char* sound;
        float wait; // the other gem's key for Earth and Fire
    };
    // The three waits differ, so a mixed-up cooldown would show. Gem 1 waits 0.1, the value given
    // to SetCooldownFire, and gem 2 waits 1.5, the value given to SetCooldownEarth.
    for (const Case& c : {Case{0, "ShootNormalSFX", 0.2f}, Case{1, "ShootEarthSFX", 0.1f}, Case{2, "ShootFireSFX", 1.5f}})
    {
        SCOPED_TRACE(c.gem);
        gun->SwitchGem(c.gem);
        // Clears what the previous gem left, so the shot comes in the very next frame.
        gun->shotCooldown = 0.0f;
        input.buttons.insert(0);
        Frame();
        EXPECT_TRUE(SoundManager::IsPlaying(c.sound));
        EXPECT_FLOAT_EQ(gun->shotCooldown, c.wait);
        // Held down: the next shot comes at the first frame after the wait, and the cooldown
        // is set afresh rather than carried.
        int frames = 0;
        float before = gun->shotCooldown;
        // At 0.05 seconds a frame the cap is 20 seconds, far beyond the longest wait of 1.5, so a
        // gun that stops firing ends in a failed check and not in an endless loop.
        while (frames < 400)
        {
            Frame(0.05f);
            ++frames;
            // Between shots the cooldown only falls; a rise is the next shot.
            if (gun->shotCooldown > before)
                break;
            before = gun->shotCooldown;
        }
        // About 4, 2 and 30 frames for waits of 0.2, 0.1 and 1.5. One frame either way is allowed
        // for rounding in the repeated subtraction.
        EXPECT_NEAR(frames, std::ceil(c.wait / 0.05f), 1);
        EXPECT_FLOAT_EQ(gun->shotCooldown, c.wait);
        input.buttons.clear();
        Frame();
    }
}

TEST_F(GunGemTest, TheGunStandsOnTheLineFromThePlayerToTheMouse)
{
    gun->SetDistanceFromPlayer(80.0f);
    player->Get<TransformComponent>("TransformComponent")->SetTranslationXY(100.0f, 100.0f);
    struct Case
    {
        const char* what;
        glm::vec2 camera;
        bool withCamera;
        glm::vec2 mouse; // on screen
        glm::vec2 gun;
    };
    // The mouse's place in the world is its screen position plus the camera's. In the third case
    // 200 + 100 = 300 lies right of the player at 100, so the gun stands at 100 + 80 = 180. In the
    // last the mouse is at (-100, -100), so each axis moves back by 80 / sqrt(2), about 56.6, to
    // about 43.4.
    const Case cases[] = {
        {"no camera: seen from the origin", {0, 0}, false, {300, 100}, {180, 100}},
        {"camera at the origin", {0, 0}, true, {100, 400}, {100, 180}},
        {"moved camera", {200, 0}, true, {100, 100}, {180, 100}},
        {"moved camera, down-left", {-100, -100}, true, {0, 0}, {100 - 80 / std::sqrt(2.0f), 100 - 80 / std::sqrt(2.0f)}},
    };
    GameObject* camera = nullptr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The camera is made at the first case that wants one and then stays in the world, so a
        // case without a camera has to come before all that have one.
        if (c.withCamera && !camera)
        {
            camera = GameObjectFactory::NewObject("CameraMain", false);
            camera->AddComponent(new TransformComponent(camera));
            camera->BuildUpdateList();
            GameObjectFactory::AddObject(camera);
        }
        if (camera)
            camera->Get<TransformComponent>("TransformComponent")->SetTranslation(c.camera);
        input.PointAt(c.mouse);
        Frame();
        EXPECT_NEAR(GunAt().x, c.gun.x, 1e-3);
        EXPECT_NEAR(GunAt().y, c.gun.y, 1e-3);
    }
    // The mouse right on the player keeps the last aim.
    const float aim = gun->aimAngle;
    // With the camera back at the origin, the screen point (100, 100) is exactly the player's
    // position. The line to the mouse then has no length and gives no angle, so the old one must
    // be kept for the gun to remain 80 away.
    camera->Get<TransformComponent>("TransformComponent")->SetTranslation({0, 0});
    input.PointAt({100, 100});
    Frame();
    EXPECT_EQ(gun->aimAngle, aim);
    EXPECT_FALSE(std::isnan(GunAt().x));
    EXPECT_NEAR(glm::length(GunAt() - glm::vec2(100, 100)), 80.0f, 1e-3);
}

TEST_F(GunGemTest, WithoutAPlayerTheGunWaits)
{
    // Removal takes the player out of the world at once, while the deletion itself is deferred.
    GameObjectFactory::RemoveObject(player);
    GameObjectFactory::DeferDelete(player);
    gunObject->Get<TransformComponent>("TransformComponent")->SetTranslationXY(5.0f, 5.0f);
    // The button is held, yet without a player no shot may be counted: the cooldown stays at 0 and
    // the gun remains at (5, 5).
    input.buttons.insert(0);
    Frame();
    EXPECT_EQ(GunAt(), glm::vec2(5.0f, 5.0f));
    EXPECT_EQ(gun->shotCooldown, 0.0f);
    EXPECT_EQ(gun->playerTransform, nullptr);
}

namespace
{
struct Shot
{
    glm::vec2 position;
    float rotation;
    glm::vec2 velocity;
};

// Copies the state of the bullets now in flight from the emitter with this name. A missing
// component, or one that is not an emitter, gives an empty list, as does an emitter with no active
// bullets. Particles without an object are passed over.
std::vector<Shot> ActiveBullets(GameObject* gun, const char* emitterName)
{
    std::vector<Shot> shots;
    auto* emitter = dynamic_cast<EmitterComponent*>(gun->GetComponentByName(emitterName));
    if (!emitter)
        return shots;
    for (Particle& p : emitter->GetParticles())
    {
        if (!p.object || !p.object->IsActive())
            continue;
        auto* t = p.object->Get<TransformComponent>("TransformComponent");
        auto* ph = p.object->Get<PhysicsComponent>("PhysicsComponent");
        shots.push_back({t->GetTranslation(), t->GetRotation(), ph->GetVelocity()});
    }
    return shots;
}
}

TEST_F(GunGemTest, ShotsComeFromTheGemsEmitters)
{
    gun->SetDistanceFromPlayer(80.0f);
    gun->SetEarthLocked(false);
    gun->SetFireLocked(false);
    input.PointAt({0.0f, 500.0f}); // straight up from the player at the origin
    struct Case
    {
        int gem;
        const char* emitter;
        const char* sound;
        std::vector<float> offsets;
    };
    // Gems 0 and 1 fire one bullet straight along the aim. Gem 2 fires a fan of five, 0.05 radians
    // apart and even on both sides of it. The offsets are listed in rising order to match the sort
    // below.
    const Case cases[] = {
        {0, "Basic", "ShootNormalSFX", {0.0f}},
        {1, "Earth", "ShootEarthSFX", {0.0f}},
        {2, "Fire", "ShootFireSFX", {-0.1f, -0.05f, 0.0f, 0.05f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.emitter);
        gun->SwitchGem(c.gem);
        // The frames here last no time, so the wait left by the previous gem would not run down by
        // itself.
        gun->shotCooldown = 0.0f;
        input.buttons.insert(0);
        // A frame of zero length fires the shot without letting the bullets fly on, so their
        // starting positions can be checked.
        Frame(0.0f);
        input.buttons.clear();
        std::vector<Shot> shots = ActiveBullets(gunObject, c.emitter);
        ASSERT_EQ(shots.size(), c.offsets.size());
        EXPECT_TRUE(SoundManager::IsPlaying(c.sound));
        // Sorting by rotation pairs each bullet with its offset, whatever order the emitter holds
        // them in.
        std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.rotation < b.rotation; });
        const float aim = static_cast<float>(M_PI / 2.0);
        for (size_t i = 0; i < shots.size(); ++i)
        {
            const float a = aim + c.offsets[i];
            const glm::vec2 d(std::cos(a), std::sin(a));
            // Bullets are drawn a quarter turn ahead of their flight: aimed straight up at pi / 2,
            // the middle one has a rotation of pi. Each starts one unit from the gun along its own
            // direction.
            EXPECT_NEAR(shots[i].rotation, a + M_PI / 2.0, 1e-5);
            EXPECT_NEAR(shots[i].position.x, GunAt().x + d.x, 1e-3);
            EXPECT_NEAR(shots[i].position.y, GunAt().y + d.y, 1e-3);
            // The dot product of two unit vectors is 1 when they point the same way, so this
            // checks the direction and leaves the speed open.
            EXPECT_NEAR(glm::dot(glm::normalize(shots[i].velocity), d), 1.0f, 1e-5);
        }
        // The flash too.
        EXPECT_FALSE(ActiveBullets(gunObject, "ShotFlash").empty());
        for (Particle& p : dynamic_cast<EmitterComponent*>(gunObject->GetComponentByName(c.emitter))->GetParticles())
            p.object->SetActive(false);
    }
}

TEST_F(GunGemTest, AnEmptyEmitterFiresNothingButTheShotStillCounts)
{
    auto* basic = dynamic_cast<EmitterComponent*>(gunObject->GetComponentByName("Basic"));
    ASSERT_NE(basic, nullptr);
    // With room for no particles the emitter can release nothing, but the sound and the cooldown
    // must still follow.
    basic->SetMaxParticles(0);
    gun->SetCooldownTime(0.3f);
    input.buttons.insert(0);
    Frame(0.0f);
    EXPECT_TRUE(SoundManager::IsPlaying("ShootNormalSFX"));
    EXPECT_FLOAT_EQ(gun->shotCooldown, 0.3f);

    // A gun without emitters at all does the same.
    gunObject->RemoveComponentByName("Basic");
    // Init runs again after the removal, so the gun starts over without that emitter. The button
    // is still held from above, so clearing the cooldown is enough for the next frame to fire.
    gun->Init();
    gun->shotCooldown = 0.0f;
    Frame(0.0f);
    EXPECT_FLOAT_EQ(gun->shotCooldown, 0.3f);
}
