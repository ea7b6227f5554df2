#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "ScreenCensus.h"
#include "support/GameDriver.h"

namespace
{
using namespace scene;

// The two rooms: a green marker in the top left corner of the lobby, in the top right one of
// FoeRoom; and where each room's swirl turret stands.
struct Room
{
    float markerX;
    float turretX, turretY;
};
const Room Lobby{-700.0f, -450.0f, -100.0f};
const Room FoeRoom{700.0f, 0.0f, 300.0f};

bool InRoom(const Census& census, const Room& room)
{
    const Blob marker = census.Largest(Marker, MarkerPixels);
    return marker.pixels > 0 && Distance(marker, room.markerX, 400.0f) < 60.0f;
}

bool TurretStands(const Census& census, const Room& room)
{
    const Blob turret = census.Largest(Turret, TurretPixels);
    return turret.pixels > 0 && Distance(turret, room.turretX, room.turretY) < 120.0f;
}
}

// A fight in two rooms of a fixture level pair, with the game's own enemy archetypes: the lobby
// ("Logo1") and "FoeRoom" each hold an "Enemy_Spitter", an "Enemy_Dash" and a "Swirl_Turret"
// behind invisible walls (so that no dash leaves the room area), an exit to the other room and a
// green marker in a corner of its own that tells the rooms apart.
//
// - Lobby: Left Control + K kills the living spitter and dasher; the turret, no enemy, stays.
// - FoeRoom: the spitter, close enough to notice the player, shoots at it: a pink shot is seen
//   on its way from the spitter toward the player. Holding the mouse button on the enemies, the
//   player's bullets kill the spitter (its sprite gone, its shards sprayed where it stood) and
//   the dasher (faded out and gone).
// - Back in the lobby, then in FoeRoom again: the dead are not back; the turrets are.
//
// The player's own archetypes are the fixture's: a thousand points of health, bullets that fly
// thirty seconds. As in the other scene tests the window is made small first, so that frames are
// short enough for the physics step on the software renderer; everything waits for what the
// screenshots show, the time limits are only there to end a test that hangs.
TEST(FoeScene, SpitterShootsBulletsKillSpitterAndDasherDebugKeyKillsTheDeadStayDead)
{
    GameDriver game("FoeScene");
    ASSERT_TRUE(scene::OpenFixture(game, "FoeScene"));

    scene::Image image;
    scene::View view;
    auto look = [&](const std::string& name = "foe.png") {
        if (!scene::Capture(game, name, image))
            return Census();
        return Sort(image, view);
    };
    // Keeps a picture of a moment the test relies on.
    auto keep = [&](const std::string& name) {
        scene::Image kept;
        scene::Capture(game, name, kept);
    };

    view = scene::CurrentView(game);
    Census census;
    ASSERT_TRUE(scene::WaitForScene(game, [&] {
        census = look();
        return InRoom(census, Lobby);
    })) << census.Describe()
        << game.Stdout();
    ASSERT_TRUE(scene::MakeWindowSmall(game));
    view = scene::CurrentView(game);
    ASSERT_EQ(view.width, 640);

    const std::chrono::seconds limit(300);
    // Walks the player toward a point until the room changes (the marker of the next room
    // shows): short steps of a few of the game's frames with the keys down, each after a look at
    // where the player is. Between the steps every key is up, so the player never walks on
    // unwatched, into the next room and on through its exits.
    auto walkTo = [&](float x, float y, const Room& next) {
        return GameDriver::WaitFor(
            [&] {
                census = look();
                if (InRoom(census, next))
                    return true;
                StepToward(game, census, x, y);
                return false;
            },
            limit);
    };
    // Waits for a census that holds the condition.
    auto waitFor = [&](const std::function<bool(const Census&)>& holds, const char* name = "foe.png") {
        return GameDriver::WaitFor(
            [&] {
                census = look(name);
                return holds(census);
            },
            limit);
    };

    // The lobby: both enemies alive, then Left Control + K. Only living enemies die: the turret
    // stays.
    ASSERT_TRUE(waitFor([](const Census& c) {
        return c.Largest(Spitter, EnemyPixels).pixels > 0 && c.Largest(Dasher, EnemyPixels).pixels > 0 &&
               InRoom(c, Lobby) && TurretStands(c, Lobby);
    })) << census.Describe();
    keep("lobby_alive.png");
    game.KeyDown("Control_L");
    game.KeyDown("k");
    ASSERT_TRUE(game.WaitFrames(3));
    game.KeyUp("k");
    game.KeyUp("Control_L");
    // The spitter vanishes at once, the dasher after its second of fading.
    ASSERT_TRUE(waitFor([](const Census& c) {
        return c.Total(Spitter) < 10 && c.Total(Dasher) < 10 && InRoom(c, Lobby) && TurretStands(c, Lobby);
    })) << census.Describe();
    keep("lobby_debug_killed.png");

    // Into FoeRoom by the lobby's exit at (600, -380).
    ASSERT_TRUE(walkTo(600.0f, -380.0f, FoeRoom)) << census.Describe() << game.Stdout();

    // The spitter notices the player standing 370 pixels away and shoots: a shot on its way,
    // well clear of the spitter, on the line toward the player and nearer to it.
    std::string seen;
    const bool flying = waitFor(
        [&](const Census& c) {
            const Blob spitter = c.Largest(Spitter, EnemyPixels);
            const Blob player = c.Largest(PlayerBody, PlayerPixels);
            if (spitter.pixels == 0 || player.pixels == 0)
                return false;
            const float toPlayerX = player.x - spitter.x, toPlayerY = player.y - spitter.y;
            const float span = std::hypot(toPlayerX, toPlayerY);
            for (const Blob& shot : c.blobs[Shot])
            {
                if (shot.pixels < ShotPixels)
                    continue;
                const float out = Distance(shot, spitter);
                const float along = ((shot.x - spitter.x) * toPlayerX + (shot.y - spitter.y) * toPlayerY) / span;
                if (out > 90.0f && Distance(shot, player) > 50.0f && along > 0.9f * out && along < span)
                {
                    seen = "shot at (" + std::to_string(shot.x) + ", " + std::to_string(shot.y) + "), spitter at (" +
                           std::to_string(spitter.x) + ", " + std::to_string(spitter.y) + "), player at (" +
                           std::to_string(player.x) + ", " + std::to_string(player.y) + ")";
                    return true;
                }
            }
            return false;
        },
        "shot_flying.png");
    ASSERT_TRUE(flying) << "no shot seen between the spitter and the player\n" << census.Describe() << game.Stdout();
    RecordProperty("shot", seen);

    // Shooting: the mouse on the spitter while it lives, then on the dasher, the button held.
    // The spitter dies at its third hit: gone from the screen, shards spraying where it stood
    // (its hit flash makes it look different between hits, so its end is told by the shards).
    // The dasher dies at its fourth and fades out.
    Blob lastSpitter = census.Largest(Spitter, EnemyPixels);
    Blob shards;
    bool sawDasher = false;
    int dasherAbsent = 0;
    auto aimAt = [&](const Blob& at) {
        game.MouseMove(view.ScreenX(at.x), view.ScreenY(at.y));
    };
    // The pointer goes into the window before the button goes down: a press outside it is not
    // the game's.
    aimAt(lastSpitter);
    ASSERT_TRUE(game.WaitFrames(2));
    game.MouseDown(1);
    const bool killed = waitFor(
        [&](const Census& c) {
            if (!InRoom(c, FoeRoom))
                return false;
            const Blob spitter = c.Largest(Spitter, EnemyPixels);
            const Blob dasher = c.Largest(Dasher, EnemyPixels);
            const Blob shard = c.Largest(Shard, ShardPixels);
            if (shards.pixels == 0 && shard.pixels > 0 && spitter.pixels == 0)
            {
                shards = shard;
                keep("spitter_shards.png");
            }
            if (spitter.pixels > 0)
                lastSpitter = spitter;
            if (dasher.pixels > 0)
            {
                sawDasher = true;
                dasherAbsent = 0;
            }
            else if (c.Total(Dasher) < 10)
            {
                ++dasherAbsent;
            }
            if (shards.pixels == 0)
                aimAt(lastSpitter);
            else if (dasher.pixels > 0)
                aimAt(dasher);
            return shards.pixels > 0 && spitter.pixels == 0 && sawDasher && dasherAbsent >= 3;
        },
        "shooting.png");
    game.MouseUp(1);
    ASSERT_TRUE(killed) << "shards " << shards.pixels << ", dasher seen " << sawDasher << "\n"
                        << census.Describe() << game.Stdout();
    EXPECT_LT(Distance(shards, lastSpitter), 250.0f) << "the shards are not where the spitter was";
    keep("foeroom_killed.png");
    census = look("foeroom_after.png");
    EXPECT_LT(census.Total(Spitter), 10) << census.Describe();
    EXPECT_LT(census.Total(Dasher), 10) << census.Describe();

    // Back to the lobby by FoeRoom's exit at (-500, -380), then into FoeRoom again by the
    // lobby's at (600, -380): in neither room are the dead back, killed by the key or by the
    // bullets, nor the shards the spitter sprays for a while after its death; the turrets are.
    struct Return
    {
        float exitX, exitY;
        const Room& room;
        const char* picture;
    };
    const Return returns[] = {{-500.0f, -380.0f, Lobby, "lobby_again.png"},
                              {600.0f, -380.0f, FoeRoom, "foeroom_again.png"}};
    for (const Return& back : returns)
    {
        SCOPED_TRACE(back.picture);
        ASSERT_TRUE(walkTo(back.exitX, back.exitY, back.room)) << census.Describe() << game.Stdout();
        ASSERT_TRUE(game.WaitFrames(20));
        census = look(back.picture);
        EXPECT_TRUE(InRoom(census, back.room)) << census.Describe();
        EXPECT_TRUE(TurretStands(census, back.room)) << census.Describe();
        EXPECT_LT(census.Total(Spitter), 10) << census.Describe();
        EXPECT_LT(census.Total(Dasher), 10) << census.Describe();
        EXPECT_LT(census.Total(Shard), ShardPixels) << census.Describe();
    }

    EXPECT_EQ(game.Stdout().find("Level not found"), std::string::npos) << game.Stdout();
    // The enemies found every part they use: no report of a skipped step.
    EXPECT_EQ(game.Stderr().find("nemy"), std::string::npos) << game.Stderr();
    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
