#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "support/GameDriver.h"

// The world objects in the real game, played with the keyboard and mouse through rooms of the
// game's own archetypes: a key and a key door before an exit, a room whose doors hold while an
// enemy lives, with a pot and a gem spawner, and the last well. Every room is the fixture's
// "Logo1"; the camera stands still at the centre (a camera without behaviour), so the world's
// (x, y) shows at a fixed place of the window.
//
// The window is made windowed and small first (640 x 360: one window pixel is three units of the
// world), as in the physics and player scenes, so that frames stay short enough for the physics
// step on the software renderer. Waits are for what the screen shows, never for a time.
namespace
{
using scene::Rgb;

// A rectangle of the world: centre and half sizes.
struct Area
{
    float x, y, halfWidth, halfHeight;
};

using ColourTest = std::function<bool(const Rgb&)>;

// The colours of the game's art, as the scenes show them (the props are lit by the ambient light
// of the light-receiving shader, so the tests look for a kind of colour, not an exact value).
bool Gold(const Rgb& c) // a key, the key display while a key is held
{
    return c.r > 120 && c.g > 70 && c.r > c.g + 25 && c.g > c.b + 40;
}
bool KeyDisplayEmpty(const Rgb& c) // the key display's grey-blue while no key is held
{
    return c.r > 55 && c.r < 140 && std::abs(c.r - c.g) < 15 && c.b > c.r + 5 && c.b < c.r + 40;
}
bool DoorGrey(const Rgb& c) // the stone of a door
{
    return c.r > 60 && c.g > 60 && c.b > 60 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30;
}
bool PotBrown(const Rgb& c)
{
    return c.r > 70 && c.r > c.g + 30 && c.g > c.b && c.b < 80;
}
bool PackWhite(const Rgb& c)
{
    return c.r > 150 && c.g > 150 && c.b > 150;
}
bool SpitterPurple(const Rgb& c)
{
    return c.b > 80 && c.r > 60 && c.b > c.g + 40 && c.r > c.g + 20;
}
bool EarthGreen(const Rgb& c) // an Earth fragment, the Earth fragment display while one is held
{
    return c.g > 70 && c.g > c.r + 25 && c.g > c.b + 25;
}
bool NormalBlue(const Rgb& c) // the Normal fragment display while one is held
{
    return c.b > 110 && c.g > 70 && c.b > c.r + 50;
}
bool Crystal(const Rgb& c) // the blue of a Normal fragment and of the Normal orbs, not the player's
{
    return c.b > 130 && c.b > c.g + 35 && c.b > c.r + 80;
}
bool PortalPurple(const Rgb& c)
{
    return c.b > 50 && c.b > c.g + 30 && c.r > c.g + 10;
}
bool MarkerGreen(const Rgb& c) // the fixture's marker of the next level
{
    return c.g > 150 && c.r < c.g / 2 && c.b < c.g / 2;
}

// A share of an area's pixels, for thresholds that hold at any window size.
int Pixels(const scene::View& view, const Area& area, double share)
{
    const double w = area.halfWidth * 2.0 * view.width / 1920.0, h = area.halfHeight * 2.0 * view.height / 1080.0;
    return static_cast<int>(w * h * share);
}

class Play
{
public:
    explicit Play(const std::string& fixture) : game(fixture) { scene::StartWithFixture(game, fixture); }

    bool Open()
    {
        return game.WaitForWindow() != 0 && game.Focus();
    }

    // A screenshot into the scratch folder (the last one of a name stays for inspection).
    // A look straight from the X server: on a busy machine a look through files and ImageMagick
    // takes long enough for a walking player to pass the place a step waits for. A picture taken
    // right after is kept under name.
    bool Look(const std::string& name)
    {
        if (!scene::Grab(game, shot))
            return false;
        view = scene::CurrentView(game);
        kept = name;
        return true;
    }
    void Keep()
    {
        scene::Image picture;
        if (!kept.empty())
            scene::Capture(game, kept, picture);
    }

    // Pixels of the area that pass the colour test, in the last screenshot.
    int Count(const Area& area, const ColourTest& test) const
    {
        const int left = view.ScreenX(area.x - area.halfWidth), right = view.ScreenX(area.x + area.halfWidth);
        const int top = view.ScreenY(area.y + area.halfHeight), bottom = view.ScreenY(area.y - area.halfHeight);
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                n += test(shot.At(x, y)) ? 1 : 0;
        return n;
    }

    // Looks again and again until the condition holds of a screenshot.
    bool Until(const std::string& name, const std::function<bool()>& holds, std::chrono::seconds cap = std::chrono::seconds(300))
    {
        const bool held = GameDriver::WaitFor([&] { return Look(name) && holds(); }, cap);
        Keep();
        return held;
    }

    // Steps with the key down for four of the game's frames, each after a look, until the
    // condition holds: where walking on would lead somewhere else (through a door that opens,
    // out of the room), the player never walks far unwatched, however late a look comes.
    bool StepUntil(const std::string& name, const std::string& key, const std::function<bool()>& holds)
    {
        return Until(name, [&] {
            if (holds())
                return true;
            game.KeyDown(key);
            game.WaitFrames(4);
            game.KeyUp(key);
            return false;
        });
    }

    // The pointer on a point of the world (the game reads it through the window's scale).
    void PointAt(float x, float y)
    {
        scene::View now = scene::CurrentView(game);
        game.MouseMove(now.ScreenX(x), now.ScreenY(y));
    }

    // The fixture's marker fills the middle of the screen: the next level is up.
    bool ShowsMarker()
    {
        const Area middle{0.0f, 0.0f, 200.0f, 200.0f};
        return Count(middle, MarkerGreen) > Pixels(view, middle, 0.5);
    }

    std::string Log() { return "stdout:\n" + game.Stdout() + "\nstderr:\n" + game.Stderr(); }

    // Nothing went wrong on the way, and the game ends when its window is closed.
    void Close()
    {
        EXPECT_EQ(game.Stdout().find("Level not found"), std::string::npos);
        EXPECT_EQ(game.TraceLog("Errors"), "") << "errors reported";
        ASSERT_TRUE(game.RequestClose());
        EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
    }

    GameDriver game;
    scene::Image shot;
    scene::View view;
    std::string kept; // the name of the last look's picture
};

}

// The player walks left onto a key: the key display in the top left corner turns from grey to
// gold. It walks right to the locked door of the right wall, which has slid shut in front of the
// gap; the touch spends the key (the display turns grey again), the door slides up out of the gap
// and the player walks on through it onto the exit, which leads to the next level (a green
// marker).
TEST(WorldScene, AKeyTakenOpensTheKeyDoorOntoTheExit)
{
    Play play("WorldKeyDoor");
    ASSERT_TRUE(play.Open()) << play.Log();
    const Area display{-890.0f, 400.0f, 24.0f, 24.0f};
    const Area key{-300.0f, 0.0f, 25.0f, 25.0f};
    const Area doorShut{700.0f, 0.0f, 40.0f, 60.0f};
    const Area doorOpen{700.0f, 260.0f, 40.0f, 30.0f};
    const Area gapEdge{745.0f, 0.0f, 15.0f, 60.0f}; // the gap's side beyond the player at the door
    ASSERT_TRUE(scene::WaitForScene(play.game, [&] {
        return play.Look("key_start.png") && play.Count(key, Gold) > 20 && play.Count(display, KeyDisplayEmpty) > 20;
    })) << play.Log();
    ASSERT_TRUE(scene::MakeWindowSmall(play.game));

    // A key door closes at once, key or no key in the room.
    ASSERT_TRUE(play.Until("key_door_shut.png", [&] {
        return play.Count(doorShut, DoorGrey) > Pixels(play.view, doorShut, 0.3) && play.Count(doorOpen, DoorGrey) == 0;
    })) << play.Log();
    EXPECT_EQ(play.Count(display, Gold), 0);

    play.game.KeyDown("a");
    const bool taken = play.Until("key_taken.png", [&] { return play.Count(display, Gold) > Pixels(play.view, display, 0.1); });
    // The player walks on until it and its gun (which has gold in it too) have left the key's
    // place: stopped on it, the gun could stand there for good.
    const bool gone = taken && play.Until("key_gone.png", [&] { return play.Count(key, Gold) == 0; });
    play.game.KeyUp("a");
    ASSERT_TRUE(taken) << "the key display stays grey\n" << play.Log();
    EXPECT_EQ(play.Count(display, KeyDisplayEmpty), 0);
    ASSERT_TRUE(gone) << "the key is still there";

    // On to the door: its touch spends the key. The player waits there until the door has slid
    // up out of the gap, then walks on through it onto the exit. It goes to the door in steps:
    // walked on with the key held down, it would follow the sliding door into the gap and onto
    // the exit before a look on a busy machine saw the door open.
    const bool spent = play.StepUntil("key_spent.png", "d", [&] { return play.Count(display, KeyDisplayEmpty) > 20; });
    ASSERT_TRUE(spent) << "the door did not take the key\n" << play.Log();
    EXPECT_EQ(play.Count(display, Gold), 0);
    ASSERT_TRUE(play.Until("key_door_open.png", [&] {
        return play.Count(doorOpen, DoorGrey) > Pixels(play.view, doorOpen, 0.3) && play.Count(gapEdge, DoorGrey) < 10;
    })) << "the key door stays shut\n" << play.Log();
    play.game.KeyDown("d");
    const bool beyond = play.Until("key_beyond.png", [&] { return play.ShowsMarker(); });
    play.game.KeyUp("d");
    EXPECT_TRUE(beyond) << "the exit behind the door did not lead on\n" << play.Log();
    play.Close();
}

// A room whose two doors (left and upper wall) slide shut while an enemy stands in it. A shot at
// the pot breaks it into a health pack lying where the pot stood. Shots at the enemy (a spitter
// with nobody to aim at) bring it down: the room is clear, both doors slide open again and the
// gem spawner grows its reward, an Earth fragment, from a tenth of its size; the player walks
// over and takes it, and the Earth fragment display turns from grey to green. (The dummy the
// spawner makes with its reward stands off screen, outside the tracker's circle: the doors do
// not wait for the reward to be taken, and stay open after it.)
TEST(WorldScene, AClearedRoomOpensItsDoorsAndGrowsItsRewardAndAPotBreaksIntoAHealthPack)
{
    Play play("WorldRoom");
    ASSERT_TRUE(play.Open()) << play.Log();
    const Area pot{350.0f, 0.0f, 40.0f, 40.0f};
    const Area enemy{0.0f, 250.0f, 45.0f, 45.0f};
    const Area reward{-350.0f, 0.0f, 150.0f, 150.0f};
    const Area display{-818.0f, 400.0f, 24.0f, 24.0f};
    // Placed open; shut, the left door has slid down into its gap, the upper one left into its.
    const Area leftShut{-700.0f, 0.0f, 40.0f, 60.0f}, leftOpen{-700.0f, 260.0f, 40.0f, 30.0f};
    const Area upShut{0.0f, 400.0f, 60.0f, 40.0f}, upOpen{260.0f, 400.0f, 30.0f, 40.0f};
    ASSERT_TRUE(scene::WaitForScene(play.game, [&] {
        return play.Look("room_start.png") && play.Count(pot, PotBrown) > 30 && play.Count(enemy, SpitterPurple) > 30;
    })) << play.Log();
    ASSERT_TRUE(scene::MakeWindowSmall(play.game));
    auto shut = [&](const Area& area) { return play.Count(area, DoorGrey) > Pixels(play.view, area, 0.3); };
    ASSERT_TRUE(play.Until("room_doors_shut.png", [&] { return shut(leftShut) && shut(upShut); })) << play.Log();
    EXPECT_EQ(play.Count(reward, EarthGreen), 0) << "a reward while the enemy lives";

    // The pot: one shot, a health pack in its place.
    play.PointAt(350.0f, 0.0f);
    ASSERT_TRUE(play.game.WaitFrames(2));
    play.game.MouseDown(1);
    const bool broken = play.Until("room_pot_broken.png", [&] {
        return play.Count(pot, PotBrown) < 10 && play.Count(pot, PackWhite) > Pixels(play.view, pot, 0.1);
    });
    play.game.MouseUp(1);
    ASSERT_TRUE(broken) << "pot " << play.Count(pot, PotBrown) << ", health pack " << play.Count(pot, PackWhite);

    // The enemy, then the doors and the reward.
    play.PointAt(0.0f, 250.0f);
    ASSERT_TRUE(play.game.WaitFrames(2));
    play.game.MouseDown(1);
    const bool down = play.Until("room_enemy_down.png", [&] { return play.Count(enemy, SpitterPurple) == 0; });
    play.game.MouseUp(1);
    ASSERT_TRUE(down) << "the enemy stands";
    // The reward (this room's spawner grows an Earth fragment two and a half times the game's
    // size: 240 frames from a tenth of it) is first seen small and then grows.
    std::vector<int> sizes;
    const int full = Pixels(play.view, reward, 0.04);
    const bool grown = play.Until("room_reward.png", [&] {
        const int n = play.Count(reward, EarthGreen);
        if (n > 0)
            sizes.push_back(n);
        return n > full;
    });
    ASSERT_TRUE(grown) << "no full-grown reward (" << (sizes.empty() ? 0 : sizes.back()) << " of " << full << ")";
    EXPECT_LT(sizes.front(), full / 2) << "the reward came at full size";
    ASSERT_TRUE(play.Until("room_doors_open.png", [&] {
        return shut(leftOpen) && shut(upOpen) && play.Count(leftShut, DoorGrey) == 0 && play.Count(upShut, DoorGrey) == 0;
    })) << play.Log();

    // Taken: the reward goes, the display shows an Earth fragment held.
    EXPECT_EQ(play.Count(display, EarthGreen), 0);
    // In steps, so that the player does not walk on out through the open left door.
    const bool taken = play.StepUntil("room_reward_taken.png", "a", [&] { return play.Count(display, EarthGreen) > 20; });
    ASSERT_TRUE(taken) << "the fragment display stays grey";
    EXPECT_TRUE(play.Until("room_after.png", [&] { return play.Count(reward, EarthGreen) < 10; }));
    EXPECT_TRUE(shut(leftOpen) && shut(upOpen)) << "the doors moved again";
    play.Close();
}

// Three Normal fragments lie left of the player, the last well right of it. The player walks
// left over the fragments (the Normal fragment display turns from grey to blue), then right into
// the well, which stops it: three orbs fly from the player to the well, circle the gun's copy
// above it and stop; the final portal fades in there, and a little later the game moves on to
// the level "WinScreen" (the fixture's green marker).
TEST(WorldScene, TheLastWellTurnsThreeNormalFragmentsIntoThePortalToTheWinScreen)
{
    Play play("WorldWell");
    ASSERT_TRUE(play.Open()) << play.Log();
    const Area fragments{-250.0f, 0.0f, 130.0f, 30.0f};
    const Area display{-674.0f, 400.0f, 24.0f, 24.0f};
    // The place of one of the orbs above the well, and where the portal comes: at the gun's copy,
    // 40 above the well's centre.
    const Area orbsAbove{350.0f, 155.0f, 60.0f, 50.0f};
    const Area portal{350.0f, 40.0f, 80.0f, 80.0f};
    ASSERT_TRUE(scene::WaitForScene(play.game, [&] {
        return play.Look("well_start.png") && play.Count(fragments, Crystal) > 60;
    })) << play.Log();
    ASSERT_TRUE(scene::MakeWindowSmall(play.game));
    EXPECT_EQ(play.Count(display, NormalBlue), 0);
    EXPECT_EQ(play.Count(orbsAbove, Crystal), 0);

    // Left over the three fragments; the room's left bound holds the player meanwhile.
    play.game.KeyDown("a");
    const bool collected = play.Until("well_fragments.png", [&] {
        return play.Count(display, NormalBlue) > 20 && play.Count(fragments, Crystal) == 0;
    });
    play.game.KeyUp("a");
    ASSERT_TRUE(collected) << play.Log();

    // Right into the well.
    play.game.KeyDown("d");
    // The orbs fly from the player to their places by the well and circle from there: the one
    // bound for the place above the well is seen there, away from the player and the well.
    const bool orbs = play.Until("well_orbs.png", [&] { return play.Count(orbsAbove, Crystal) > 20; });
    play.game.KeyUp("d");
    EXPECT_TRUE(orbs) << "no orbs by the well";
    EXPECT_EQ(play.Count(display, NormalBlue), 0) << "the fragments were not used up";
    ASSERT_TRUE(play.Until("well_portal.png", [&] { return play.Count(portal, PortalPurple) > Pixels(play.view, portal, 0.08); }))
        << play.Log();
    ASSERT_TRUE(play.Until("well_win.png", [&] { return play.ShowsMarker(); })) << play.Log();
    play.Close();
}
