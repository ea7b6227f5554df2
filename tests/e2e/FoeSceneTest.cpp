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

// The centre of every pixel of a kind, weighted by the pixels of each patch. A dying spitter's
// shards fly apart at random, so their largest patch may be any piece far off, the further the
// longer they flew; the centre of them all stays near where they came from.
Blob Spread(const Census& census, Kind kind)
{
    Blob all;
    double x = 0.0, y = 0.0;
    for (const Blob& b : census.blobs[kind])
    {
        all.pixels += b.pixels;
        x += static_cast<double>(b.x) * b.pixels;
        y += static_cast<double>(b.y) * b.pixels;
    }
    if (all.pixels > 0)
    {
        all.x = static_cast<float>(x / all.pixels);
        all.y = static_cast<float>(y / all.pixels);
    }
    return all;
}
}

// A fight in two rooms of a fixture level pair, with the game's own enemy archetypes: the lobby
// ("Logo1") and "FoeRoom" each hold an "Enemy_Spitter", an "Enemy_Dash" and a "Swirl_Turret"
// behind invisible walls (so that no dash leaves the room area), an exit to the other room and a
// green marker in a corner of its own that tells the rooms apart.
//
// The checks below run in their order on one game, started once for them all: each begins where
// the one before left the player. A check whose predecessor failed is skipped, since the game is
// not where it begins.
//
// The player's own archetypes are the fixture's: a thousand points of health, bullets that fly
// thirty seconds. As in the other scene tests the window is made small first, so that frames are
// short enough for the physics step on the software renderer; everything waits for what the
// screenshots show, the time limits are only there to end a check that hangs.
class FoeScene : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        game = new GameDriver("FoeScene");
        census = Census();
        lastSpitter = Blob();
        start = Start();
    }

    static void TearDownTestSuite()
    {
        delete game;
        game = nullptr;
    }

    void SetUp() override
    {
        if (testing::UnitTest::GetInstance()->current_test_suite()->failed_test_count() > 0)
            GTEST_SKIP() << "an earlier check failed: the game is not where this one begins";
        ASSERT_TRUE(start) << start.message();
    }

    // The game up in the lobby, its window small.
    static testing::AssertionResult Start()
    {
        testing::AssertionResult opened = scene::OpenFixture(*game, "FoeScene");
        if (!opened)
            return opened;
        view = scene::CurrentView(*game);
        if (!scene::WaitForScene(*game, [] {
                census = Look();
                return InRoom(census, Lobby);
            }))
            return testing::AssertionFailure() << "no lobby\n" << census.Describe() << game->Stdout();
        if (!scene::MakeWindowSmall(*game))
            return testing::AssertionFailure() << "the window was not made small";
        view = scene::CurrentView(*game);
        if (view.width != 640)
            return testing::AssertionFailure() << "the window is " << view.width << " wide";
        return testing::AssertionSuccess();
    }

    // A look straight from the X server: a shot crosses the room in about a second, and a look
    // through files and ImageMagick can take as long on a busy machine.
    static Census Look()
    {
        scene::Image image;
        if (!scene::Grab(*game, image))
            return Census();
        return Sort(image, view);
    }

    // Keeps a picture of a moment the check relies on.
    static void Keep(const std::string& name)
    {
        scene::Image kept;
        scene::Capture(*game, name, kept);
    }

    // Waits for a census that holds the condition; a picture taken right after is kept under
    // name.
    static bool WaitFor(const std::function<bool(const Census&)>& holds, const char* name = "foe.png")
    {
        const bool held = GameDriver::WaitFor(
            [&] {
                census = Look();
                return holds(census);
            },
            Limit);
        Keep(name);
        return held;
    }

    // Walks the player toward a point until the room changes (the marker of the next room
    // shows): short steps of a few of the game's frames with the keys down, each after a look at
    // where the player is. Between the steps every key is up, so the player never walks on
    // unwatched, into the next room and on through its exits.
    static bool WalkTo(float x, float y, const Room& next)
    {
        return GameDriver::WaitFor(
            [&] {
                census = Look();
                if (InRoom(census, next))
                    return true;
                StepToward(*game, census, x, y);
                return false;
            },
            Limit);
    }

    static void AimAt(const Blob& at) { game->MouseMove(view.ScreenX(at.x), view.ScreenY(at.y)); }

    static constexpr std::chrono::seconds Limit{300};
    static inline GameDriver* game = nullptr;
    static inline testing::AssertionResult start = testing::AssertionFailure();
    static inline scene::View view;
    // The last census taken, told in the failure messages.
    static inline Census census;
    // Where the spitter of FoeRoom was seen last.
    static inline Blob lastSpitter;
};

// Left Control + K kills the lobby's living spitter and dasher; the turret, no enemy, stays.
TEST_F(FoeScene, LeftControlKKillsTheLobbysEnemiesAndLeavesItsTurret)
{
    ASSERT_TRUE(WaitFor([](const Census& c) {
        return c.Largest(Spitter, EnemyPixels).pixels > 0 && c.Largest(Dasher, EnemyPixels).pixels > 0 &&
               InRoom(c, Lobby) && TurretStands(c, Lobby);
    })) << census.Describe();
    Keep("lobby_alive.png");
    // The keys stay down until the picture shows the dead: the spitter vanishes at once, the
    // dasher after its second of fading. A held K kills nothing more.
    game->KeyDown("Control_L");
    game->KeyDown("k");
    const bool killed = WaitFor([](const Census& c) {
        return c.Total(Spitter) < 10 && c.Total(Dasher) < 10 && InRoom(c, Lobby) && TurretStands(c, Lobby);
    });
    game->KeyUp("k");
    game->KeyUp("Control_L");
    ASSERT_TRUE(killed) << census.Describe();
    Keep("lobby_debug_killed.png");
}

// Into FoeRoom by the lobby's exit at (600, -380): the spitter notices the player standing 370
// pixels away and shoots. A shot is seen on its way, well clear of the spitter, on the line
// toward the player and nearer to it.
TEST_F(FoeScene, TheSpitterShootsAtThePlayer)
{
    ASSERT_TRUE(WalkTo(600.0f, -380.0f, FoeRoom)) << census.Describe() << game->Stdout();
    std::string seen;
    const bool flying = WaitFor(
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
    ASSERT_TRUE(flying) << "no shot seen between the spitter and the player\n" << census.Describe() << game->Stdout();
    RecordProperty("shot", seen);
    lastSpitter = census.Largest(Spitter, EnemyPixels);
}

// Holding the mouse button with the pointer on the spitter while it lives, then on the dasher:
// the spitter dies at its third hit, gone from the screen with its shards sprayed where it stood
// (its hit flash makes it look different between hits, so its end is told by the shards); the
// dasher dies at its fourth and fades out.
TEST_F(FoeScene, BulletsKillTheSpitterIntoShardsAndTheDasher)
{
    Blob shards;
    bool sawDasher = false;
    int dasherAbsent = 0;
    // The pointer goes into the window before the button goes down: a press outside it is not
    // the game's.
    AimAt(lastSpitter);
    ASSERT_TRUE(game->WaitFrames(2));
    game->MouseDown(1);
    const bool killed = WaitFor(
        [&](const Census& c) {
            if (!InRoom(c, FoeRoom))
                return false;
            const Blob spitter = c.Largest(Spitter, EnemyPixels);
            const Blob dasher = c.Largest(Dasher, EnemyPixels);
            if (shards.pixels == 0 && c.Largest(Shard, ShardPixels).pixels > 0 && spitter.pixels == 0)
            {
                shards = Spread(c, Shard);
                Keep("spitter_shards.png");
            }
            if (spitter.pixels > 0)
                lastSpitter = spitter;
            if (dasher.pixels > 0)
            {
                sawDasher = true;
                dasherAbsent = 0;
            }
            // The shards a dying spitter sprays lie about for a while, and a living dasher that
            // stands among them (by the player it charges) is lost under them: it is taken for
            // gone only in a look that shows no shards.
            else if (c.Total(Dasher) < 10 && c.Total(Shard) < ShardPixels)
            {
                ++dasherAbsent;
            }
            if (shards.pixels == 0)
                AimAt(lastSpitter);
            else if (dasher.pixels > 0)
                AimAt(dasher);
            return shards.pixels > 0 && spitter.pixels == 0 && sawDasher && dasherAbsent >= 3;
        },
        "shooting.png");
    game->MouseUp(1);
    ASSERT_TRUE(killed) << "shards " << shards.pixels << ", dasher seen " << sawDasher << "\n"
                        << census.Describe() << game->Stdout();
    EXPECT_LT(Distance(shards, lastSpitter), 250.0f)
        << "the shards spread around (" << shards.x << ", " << shards.y << "), the spitter was last at ("
        << lastSpitter.x << ", " << lastSpitter.y << ")";
    Keep("foeroom_killed.png");
    census = Look();
    Keep("foeroom_after.png");
    EXPECT_LT(census.Total(Spitter), 10) << census.Describe();
    EXPECT_LT(census.Total(Dasher), 10) << census.Describe();
}

// Back to the lobby by FoeRoom's exit at (-500, -380), then into FoeRoom again by the lobby's
// at (600, -380): in neither room are the dead back, killed by the key or by the bullets, nor
// the shards the spitter sprays for a while after its death; the turrets are. The room is looked
// at once its marker and turret show: the enemies, were they back, would show with them.
TEST_F(FoeScene, BackInEachRoomTheDeadStayDeadAndTheTurretsStand)
{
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
        ASSERT_TRUE(WalkTo(back.exitX, back.exitY, back.room)) << census.Describe() << game->Stdout();
        ASSERT_TRUE(WaitFor([&](const Census& c) { return InRoom(c, back.room) && TurretStands(c, back.room); },
                            back.picture))
            << census.Describe();
        EXPECT_LT(census.Total(Spitter), 10) << census.Describe();
        EXPECT_LT(census.Total(Dasher), 10) << census.Describe();
        EXPECT_LT(census.Total(Shard), ShardPixels) << census.Describe();
    }
}

// The enemies found every part they use (no report of a skipped step), every level was found, and
// the game ends cleanly when its window is closed.
TEST_F(FoeScene, NothingIsMissingAndTheGameClosesCleanly)
{
    EXPECT_EQ(game->Stdout().find("Level not found"), std::string::npos) << game->Stdout();
    EXPECT_EQ(game->Stderr().find("nemy"), std::string::npos) << game->Stderr();
    ASSERT_TRUE(game->RequestClose());
    EXPECT_EQ(game->WaitForExit(), 0) << game->Stderr();
}
