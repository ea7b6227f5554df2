#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
using scene::Rgb;

// What a pixel of the screenshot shows, told apart by the colours of the game's art: the
// spitter's purples, the dasher's reds, the pink of the spitter's shots, the pale lilac of the
// shards a dying spitter sprays, the turret's greys, the player's teals and the green of the
// fixture's room marker. The cursor's reticle, sparks, flashes, impacts and the dasher's orange
// drops fall into none of them.
enum Kind
{
    Spitter,
    Dasher,
    Shot,
    Shard,
    Turret,
    PlayerBody,
    Marker,
    KindCount
};

const char* const KindNames[KindCount] = {"spitter", "dasher", "shot", "shard", "turret", "player", "marker"};

bool Is(Kind kind, const Rgb& c)
{
    switch (kind)
    {
    case Spitter: // (122, 59, 143) and (78, 34, 96); its red hit flash takes the blue away
        return c.r > 60 && c.b > c.r + 8 && c.r > c.g + 30 && c.b < 180;
    case Dasher: // (196, 70, 42) and (110, 31, 22); a hit flash lowers green and blue only
        return c.r > 90 && c.g * 100 < c.r * 42 && c.b * 100 < c.r * 30;
    case Shot: // (255, 79, 154)
        return c.r > 200 && c.g < 130 && c.b > 110 && c.b < 200;
    case Shard: // (236, 232, 248)
        return c.r > 190 && c.b > 205 && c.b >= c.r + 4 && c.g <= c.r + 6;
    case Turret: // (108, 104, 120) and (168, 164, 180)
        return c.r > 90 && c.r < 190 && std::abs(c.r - c.g) <= 8 && c.b - c.r >= 8 && c.b - c.r <= 24;
    case PlayerBody: // (47, 125, 140), (91, 188, 196), (31, 78, 95)
        return c.g > c.r + 40 && c.b > c.r + 40 && c.b < 230;
    case Marker: // (40, 200, 40)
        return c.g > 150 && c.r < 90 && c.b < 90;
    default:
        return false;
    }
}

// A patch of one kind of pixels: its size and centre in world pixels (origin at the centre of
// the room, y up, the camera standing still at the origin).
struct Blob
{
    int pixels = 0;
    float x = 0.0f;
    float y = 0.0f;
};

float Distance(const Blob& a, const Blob& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

float Distance(const Blob& a, float x, float y)
{
    return std::hypot(a.x - x, a.y - y);
}

// One screenshot sorted into patches: pixels of a kind that lie within a few pixels of each other
// make one patch (cells of 3 x 3 window pixels, joined with their eight neighbours).
struct Census
{
    bool taken = false;
    std::array<std::vector<Blob>, KindCount> blobs;

    // The largest patch of a kind with at least minimum pixels; pixels 0 when there is none.
    Blob Largest(Kind kind, int minimum) const
    {
        Blob best;
        for (const Blob& b : blobs[kind])
        {
            if (b.pixels >= minimum && b.pixels > best.pixels)
                best = b;
        }
        return best;
    }
    int Total(Kind kind) const
    {
        int n = 0;
        for (const Blob& b : blobs[kind])
            n += b.pixels;
        return n;
    }
    std::string Describe() const
    {
        std::string text;
        for (int k = 0; k < KindCount; ++k)
        {
            text += std::string(KindNames[k]) + ":";
            for (const Blob& b : blobs[k])
            {
                if (b.pixels >= 4)
                    text += " " + std::to_string(b.pixels) + "@(" + std::to_string(static_cast<int>(b.x)) + ", " +
                            std::to_string(static_cast<int>(b.y)) + ")";
            }
            text += "\n";
        }
        return text;
    }
};

Census Sort(const scene::Image& shot, const scene::View& view)
{
    Census census;
    census.taken = true;
    constexpr int Cell = 3;
    const int columns = view.width / Cell + 1;
    const int rows = view.height / Cell + 1;
    for (int k = 0; k < KindCount; ++k)
    {
        const Kind kind = static_cast<Kind>(k);
        std::vector<int> count(static_cast<size_t>(columns * rows), 0);
        std::vector<double> sumX(count.size(), 0.0), sumY(count.size(), 0.0);
        for (int y = 0; y < view.height; ++y)
        {
            for (int x = 0; x < view.width; ++x)
            {
                if (!Is(kind, shot.At(view.left + x, view.top + y)))
                    continue;
                const size_t cell = static_cast<size_t>((y / Cell) * columns + x / Cell);
                ++count[cell];
                sumX[cell] += x;
                sumY[cell] += y;
            }
        }
        std::vector<bool> seen(count.size(), false);
        for (size_t start = 0; start < count.size(); ++start)
        {
            if (count[start] == 0 || seen[start])
                continue;
            int pixels = 0;
            double bx = 0.0, by = 0.0;
            std::vector<size_t> open{start};
            seen[start] = true;
            while (!open.empty())
            {
                const size_t cell = open.back();
                open.pop_back();
                pixels += count[cell];
                bx += sumX[cell];
                by += sumY[cell];
                const int cx = static_cast<int>(cell) % columns, cy = static_cast<int>(cell) / columns;
                for (int dy = -1; dy <= 1; ++dy)
                {
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= columns || ny >= rows)
                            continue;
                        const size_t next = static_cast<size_t>(ny * columns + nx);
                        if (count[next] > 0 && !seen[next])
                        {
                            seen[next] = true;
                            open.push_back(next);
                        }
                    }
                }
            }
            Blob blob;
            blob.pixels = pixels;
            // Window pixels to world pixels.
            blob.x = static_cast<float>((bx / pixels + 0.5) * 1920.0 / view.width - 960.0);
            blob.y = static_cast<float>(540.0 - (by / pixels + 0.5) * 1080.0 / view.height);
            census.blobs[k].push_back(blob);
        }
    }
    return census;
}

// Sizes, in window pixels of the 640 x 360 window, above which a patch is taken for the whole
// thing and not for a stray edge of blended pixels.
constexpr int EnemyPixels = 40;
constexpr int TurretPixels = 40;
constexpr int PlayerPixels = 60;
constexpr int ShotPixels = 4;
constexpr int ShardPixels = 12;
constexpr int MarkerPixels = 60;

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
                const Blob player = census.Largest(PlayerBody, PlayerPixels);
                std::vector<std::string> keys;
                if (player.pixels > 0)
                {
                    if (player.x < x - 30.0f)
                        keys.push_back("d");
                    if (player.x > x + 30.0f)
                        keys.push_back("a");
                    if (player.y < y - 30.0f)
                        keys.push_back("w");
                    if (player.y > y + 30.0f)
                        keys.push_back("s");
                }
                for (const std::string& k : keys)
                    game.KeyDown(k);
                // No player to be seen: the screen fades; the frames run on meanwhile.
                game.WaitFrames(4);
                for (const std::string& k : keys)
                    game.KeyUp(k);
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
