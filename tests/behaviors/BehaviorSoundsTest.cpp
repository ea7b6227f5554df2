// What the player hears: the sounds the behaviours play, taken at the sound output (the
// recording back end in place of the device) and named by the sound maps of the game's own
// archetypes. Each behaviour has its table: an action, then the names whose files started
// playing because of it.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/DodgeRollComponent.h"
#include "behaviors/EnemyBehaviorComponent.h"
#include "behaviors/HealthPackBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "behaviors/MainDoorBehaviorComponent.h"
#include "behaviors/PlayerBehaviorComponent.h"
#include "behaviors/PoolComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "platform/FilePath.h"
#include "platform/SoundFileReader.h"
#include "support/RecordingAudio.h"

namespace
{
using Names = std::set<std::string>;
using SoundMap = std::map<std::string, std::string>;

// Each test drives the behaviours by direct calls and reads the result from the recorder in audio.
// Play ties them together: it notes how many sounds have started, runs one action and lets Heard
// turn the new starts back into names.
class BehaviorSoundsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the recorder is started last and is the output in place
        // when the test body begins.
        WorldTest::SetUp();
        audio = StartRecordedSound();
        ASSERT_TRUE(audio->open);
    }
    void TearDown() override
    {
        // The world is released while the recorder is still in place; only then is the output
        // changed back.
        WorldTest::TearDown();
        // The other tests of this process play through the real output again.
        StopSound();
        SoundManager::Init();
    }

    // The object's sound map (name -> stored file path), as its archetype gives it.
    static SoundMap SoundsOf(GameObject* object)
    {
        // A null object or one without the component gives a failed expectation and an empty map
        // instead of a crash. Heard then finds no names, so the rows that expect a sound fail as
        // well.
        auto* sounds = object ? object->Get<SoundComponent>() : nullptr;
        EXPECT_NE(sounds, nullptr);
        return sounds ? sounds->soundMap : SoundMap();
    }

    struct Row
    {
        // Goes into the failure trace, so a failed row is known by its action.
        const char* action;
        std::function<void()> run;
        Names heard; // names of the map whose files start playing
    };
    // Runs the rows in order: every playback of the rows before has ended when a row starts.
    void Play(const SoundMap& map, const std::vector<Row>& rows)
    {
        // The rows share their objects, so what one row does to them carries over to the next.
        // Changing the order can change what is heard.
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.action);
            for (size_t voice = 0; voice < audio->voices.size(); ++voice)
                audio->End(static_cast<int>(voice));
            // The list of starts is not cleared between rows. With 7 starts so far, from is 7 and
            // only entries 7 and up count for this row.
            const size_t from = audio->started.size();
            row.run();
            // The sets must be equal, so an unexpected sound fails the row just as a missing one
            // does. A sound started five times counts once, which is why a fan of five shots still
            // expects a single name.
            EXPECT_EQ(Heard(map, from), row.heard);
        }
    }
    // The names of the map whose files were started on a voice since the start number from.
    Names Heard(const SoundMap& map, size_t from) const
    {
        // Starts are matched by the content of the audio, not by name or path. Two names whose
        // files hold the same audio are therefore both reported, and a sound whose content is not
        // in the map is left out.
        std::set<uint64_t> played;
        for (size_t i = from; i < audio->started.size(); ++i)
            played.insert(audio->digests.at(audio->started[i]));
        Names names;
        for (const auto& [name, stored] : map)
        {
            PcmData pcm;
            // A file that cannot be read fails the test with its stored path, and the loop goes on
            // with the other names.
            EXPECT_EQ(ReadSoundFile(ToFilePath(stored), &pcm), AudioOk) << stored;
            if (played.count(SoundDigest(pcm)))
                names.insert(name);
        }
        return names;
    }

    // The bullet is neither fired nor placed: the rows hand it straight to OnCollision, and its
    // damage decides between a hit that is survived and a killing one.
    GameObject* HitBy(float damage)
    {
        GameObject* bullet = Make("Player_Bullet");
        bullet->Get<BulletBehaviorComponent>("BulletBehaviorComponent")->SetDamage(damage);
        return bullet;
    }

    // Set anew by SetUp for each test, so start numbers begin again with every recorder.
    std::shared_ptr<RecordedAudio> audio;
};
}

TEST_F(BehaviorSoundsTest, AnEnemyShootsIsHitAndDies)
{
    GameObject* player = Place("Player", {400.0f, 0.0f});
    const glm::vec2 target = At(player);
    GameObject* spitter = Place("Enemy_Spitter", {0.0f, 0.0f});
    GameObject* burst = Place("Enemy_Spitter_Burst", {0.0f, 200.0f});
    auto* single = spitter->Get<EnemyBehaviorComponent>();
    auto* fan = burst->Get<EnemyBehaviorComponent>();
    // The rows of the burst spitter are also looked up in the plain spitter's map, so they hold
    // only while both enemies play the same audio under these names. The weak hit has to come
    // before the killing one, as both strike the same enemy.
    Play(SoundsOf(spitter),
         {
             {"a shot", [&] { single->Shoot(At(spitter), target); }, {"ShootSFX"}},
             {"a fan of five shots", [&] { fan->Shoot(At(burst), target); }, {"ShootSFX"}},
             {"a hit it lives through", [&] { single->OnCollision(HitBy(1.0f)); }, {"GetHitSFX"}},
             {"the killing hit", [&] { single->OnCollision(HitBy(100.0f)); }, {"DieSFX"}},
             // An enemy with a death animation falls silent at the killing hit and cries out at
             // each stage of its death.
             {"the killing hit before a staged death", [&] { fan->OnCollision(HitBy(100.0f)); }, {}},
             {"the first stage of the staged death", [&] { Steps(12); }, {"DieSFX"}},
             {"a hit during the staged death", [&] { fan->OnCollision(HitBy(1.0f)); }, {"GetHitSFX"}},
         });
}

TEST_F(BehaviorSoundsTest, AnEnemyShotSoundsWhenFiredAndWhereItStops)
{
    GameObject* player = Place("Player", {300.0f, 0.0f});
    auto* roll = player->Get<DodgeRollComponent>("DodgeRollComponent");
    GameObject* wall = Place("Tile_Wall", {600.0f, 0.0f});
    GameObject* key = Place("Key_Standard", {-600.0f, 0.0f});
    GameObject* shot = Place("Bullet_Enemy_Normal", {0.0f, 0.0f});
    auto* projectile = shot->Get<ProjectileBehaviorComponent>();
    Play(SoundsOf(shot), {
                             {"fired at the player", [&] { projectile->FireAt("Player"); }, {"FireSFX"}},
                             {"through a key", [&] { projectile->OnCollision(key); }, {}},
                             {"at a wall", [&] { projectile->OnCollision(wall); }, {"ImpactSFX"}},
                             {"through a rolling player",
                              [&] {
                                  // The shot has just struck the wall. It is made active again so
                                  // that the silence of this row comes from the roll and not from
                                  // a shot that is switched off.
                                  shot->SetActive(true);
                                  // The flag is set by hand, so no real roll adds its own timing.
                                  // It is cleared right after the touch because the next row needs
                                  // the same player to be hit.
                                  roll->isDodging = true;
                                  projectile->OnCollision(player);
                                  roll->isDodging = false;
                              },
                              {}},
                             {"at the player", [&] { projectile->OnCollision(player); }, {"ImpactSFX"}},
                         });
}

TEST_F(BehaviorSoundsTest, AKeyDoorSoundsItsKeyThenItsSlide)
{
    Place("Tracker", {0.0f, 0.0f});
    GameObject* door = Place("DoorLeft_Key", {0.0f, 0.0f});
    auto* behaviour = door->Get<MainDoorBehaviorComponent>("MainDoorBehaviorComponent");
    behaviour->SetOpenTimer(0.0f);
    Steps(12); // an empty room's key door stands closed until its key comes
    GameObject* player = Make("Player");
    auto* inventory = player->Get<InventoryComponent>();
    // The touch with the key expects the key sound alone, so a door that began its slide sound in
    // the same call would fail that row. The slide gets a row of its own.
    Play(SoundsOf(door), {
                             {"touched without a key", [&] { behaviour->OnCollision(player); }, {}},
                             {"touched with the key",
                              [&] {
                                  // The key has to be in the inventory before the touch, since the
                                  // door is asked only once in this row.
                                  inventory->SetCount(1, InventoryComponent::StandardKey);
                                  behaviour->OnCollision(player);
                              },
                              {"KeyOpenSFX"}},
                             {"sliding open", [&] { Steps(14); }, {"DoorOpenSFX"}},
                         });
    EXPECT_TRUE(behaviour->IsOpen());
}

TEST_F(BehaviorSoundsTest, AHealthPackSoundsOnlyWhenItHeals)
{
    GameObject* player = Make("Player");
    // The cast gives null for a missing component as well as for one of another type, so the one
    // assertion below covers both.
    auto* health = dynamic_cast<PoolComponent*>(player->GetComponentByName("Health"));
    ASSERT_NE(health, nullptr);
    // Two packs keep the cases apart: whatever the first touch does to its pack cannot affect the
    // second. They share an archetype, so one sound map serves both.
    GameObject* full = Place("HealthPack", {0.0f, 0.0f});
    GameObject* taken = Place("HealthPack", {0.0f, 100.0f});
    Play(SoundsOf(full), {
                             {"touched at full health",
                              [&] { full->Get<HealthPackBehaviorComponent>("HealthPackBehaviorComponent")->OnCollision(player); },
                              {}},
                             {"touched when hurt",
                              [&] {
                                  health->SetCurrent(health->GetMax() - 2.0f);
                                  taken->Get<HealthPackBehaviorComponent>("HealthPackBehaviorComponent")->OnCollision(player);
                              },
                              {"HealingSFX"}},
                         });
    EXPECT_TRUE(taken->IsMarkedForDestroy());
}

TEST_F(BehaviorSoundsTest, ThePlayerWalksIsHitRollsAndFalls)
{
    GameObject* player = Make("Player");
    auto* behaviour = player->Get<PlayerBehaviorComponent>();
    auto* roll = player->Get<DodgeRollComponent>("DodgeRollComponent");
    GameObject* pit = Place("Tile_Pit", {100.0f, 0.0f});
    // The pit comes last because all rows use the same player and a fall would disturb the walking
    // and rolling.
    Play(SoundsOf(player),
         {
             {"standing", [&] { Frames(2); }, {}},
             {"walking",
              [&] {
                  Hold(keys::D);
                  Frame();
                  Release(keys::D);
                  Frame();
              },
              {"FootstepsSFX"}},
             {"a hit", [&] { behaviour->TakeDamage(1.0f); }, {"TakeDamageSFX"}},
             {"a roll",
              [&] {
                  // Waits out what is left of the cooldown at 60 frames a second. With 0.5 s left
                  // that is 30 + 2 = 32 frames; the extra two make up for the fraction the cast
                  // drops.
                  Frames(static_cast<int>(roll->GetCooldownTimer() * 60.0f) + 2);
                  Hold(keys::D);
                  Hold(keys::Space);
                  Frame();
                  Release(keys::Space);
                  Release(keys::D);
                  // Asked straight after the key frame, so a roll that never began is reported
                  // here and not only as a missing sound.
                  EXPECT_TRUE(roll->IsDodging());
                  Frames(30);
              },
              {"DodgeSFX", "FootstepsSFX"}},
             {"a pit", [&] { behaviour->OnCollision(pit); }, {"FallSFX"}},
         });
}
