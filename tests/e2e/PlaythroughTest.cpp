// The game played on its own data, through the real binary: from the logos through the rooms A1
// to E1 (their enemies shot, their doors opened by clearing them and by the key), the Earth well
// and the final well to the win screen, the credits and the quit; and a
// tour of every level through the level selector. The points looked at and clicked are the ones
// data/WORLD.md lists; the window is 640 x 360, so that frames stay short enough for the physics.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "ScreenCensus.h"
#include "support/GameDriver.h"

namespace
{
using scene::Image;
using scene::Rgb;
namespace fs = std::filesystem;

constexpr int Width = 640, Height = 360;
// Where a room's west door stands while it is shut: across the gap's middle, y 0.
constexpr int WestDoorX = -760;

// Window pixels of a world point (1920 x 1080, origin at the centre, y up).
int WX(int x) { return (960 + x) * Width / 1920; }
int WY(int y) { return (540 - y) * Height / 1080; }

bool Gold(const Rgb& c) { return c.r > 180 && c.g > 140 && c.b < 130; }
bool Orange(const Rgb& c) { return c.r > c.g + 40 && c.r > c.b + 60; }
bool Purple(const Rgb& c) { return c.r > c.g + 25 && c.b > c.g + 25; }
// The Earth gem of the weapon display (the Normal one is blue).
bool Green(const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }
bool Blue(const Rgb& c) { return c.b > c.r + 60 && c.b > c.g + 30; }
// The lit greens of the Earth fragment display while some fragment is held (while none is, it
// shows greys).
bool EarthLit(const Rgb& c) { return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40; }
// The Ancient zone's floor.
bool Indigo(const Rgb& c) { return c.b > c.r + 25 && c.b > c.g + 25 && c.r + c.g + c.b < 350; }
// The blue-grey stone of doors and rocks (the green floors have more green than blue).
bool Steel(const Rgb& c)
{
    return std::abs(c.r - c.g) < 20 && c.b >= c.g && c.b - c.g < 40 && c.r + c.g + c.b > 250;
}

class Play
{
public:
    explicit Play(GameDriver& game) : game(game), names(game, {"logo1", "logo2", "mainMenu", "credits1", "credits2", "winScreen"}) {}

    // A look at the game window (the whole screen while the window fills it), straight from the
    // X server: a logo shows for a few seconds, and a look through files and ImageMagick can take
    // as long on a busy machine.
    bool Look()
    {
        Image root;
        if (!scene::Grab(game, root))
            return false;
        shot = small ? scene::Crop(root, origin.first, origin.second, Width, Height) : root;
        return true;
    }
    // The colour at a window pixel of the last look (in the 640 x 360 frame).
    Rgb At(int x, int y) const
    {
        const int scale = small ? 1 : 3;
        return shot.At(x * scale, y * scale);
    }
    // True when some pixel of the box of half size h around (x, y) holds.
    bool Any(int x, int y, int h, const std::function<bool(const Rgb&)>& test) const
    {
        for (int j = y - h; j <= y + h; ++j)
            for (int i = x - h; i <= x + h; ++i)
                if (test(At(i, j)))
                    return true;
        return false;
    }
    // How many pixels of the box of half sizes hx, hy around (x, y) hold.
    int Count(int x, int y, int hx, int hy, const std::function<bool(const Rgb&)>& test) const
    {
        int n = 0;
        for (int j = y - hy; j <= y + hy; ++j)
            for (int i = x - hx; i <= x + hx; ++i)
                n += test(At(i, j)) ? 1 : 0;
        return n;
    }
    // The room's west door stands shut in its gap (after Look): its stone fills most of a band
    // 120 high across the gap's middle, where the door's gem and the dark bands round it leave
    // little of the stone to see in a small box. Open, it stands above the gap and leaves none.
    bool WestDoorShut() const { return Count(WX(WestDoorX), WY(0), 4, 20, Steel) > 100; }
    // A signature of the box (for "this part of the screen changed").
    std::string Box(int x, int y, int h) const
    {
        std::string s;
        for (int j = y - h; j <= y + h; ++j)
            for (int i = x - h; i <= x + h; ++i)
            {
                Rgb c = At(i, j);
                s += std::to_string(c.r / 16) + std::to_string(c.g / 16) + std::to_string(c.b / 16);
            }
        return s;
    }

    // Which full-screen picture the window shows ("" when none is clearly closest).
    std::string Screen()
    {
        last = Look() ? names.Name(shot) : "";
        return last;
    }
    bool WaitForScreen(const std::string& name, std::chrono::seconds timeout = std::chrono::seconds(240))
    {
        return GameDriver::WaitFor([&] { return Screen() == name; }, timeout);
    }
    // Waits until the window shows what holds() says, looking again and again.
    bool WaitUntil(const std::function<bool()>& holds, std::chrono::seconds timeout = std::chrono::seconds(300))
    {
        return GameDriver::WaitFor([&] { return Look() && holds(); }, timeout);
    }

    // Windowed and 640 x 360 (the F11 switch and a resize).
    bool MakeSmall()
    {
        if (!scene::MakeWindowSmall(game))
            return false;
        origin = scene::WindowOrigin(game);
        small = true;
        return true;
    }
    // A window of another size for a while (the selector lists more levels than 360 pixels hold).
    bool Resize(int w, int h)
    {
        game.RunOnDisplay("xdotool windowsize " + std::to_string(game.Window()) + " " + std::to_string(w) + " " +
                          std::to_string(h));
        return GameDriver::WaitFor([&] { return game.Info().width == w && game.Info().height == h; }) && game.Focus();
    }

    void Point(int x, int y) { game.MouseMove(origin.first + x, origin.second + y); }
    // A click at a window pixel: down, a fifth of a second, up.
    void Click(int x, int y)
    {
        Point(x, y);
        game.WaitFrames(2);
        game.MouseDown(1);
        game.WaitFrames(1);
        game.WaitFrames(2);
        game.MouseUp(1);
        game.WaitFrames(2);
    }
    void Chord(const std::string& keys)
    {
        game.KeyDown(keys);
        game.WaitFrames(2);
        game.KeyUp(keys);
        game.WaitFrames(2);
    }

    // The level selector's buttons, in the order the game lists the folder (the same folder, read
    // the same way); each button of the Dear ImGui window at (60, 60) is 23 pixels below the last.
    std::vector<std::string> SelectorLevels() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(game.DataFolder() + "/Levels"))
        {
            std::string label = ("Levels/" + entry.path().filename().string()).substr(7);
            if (label.size() < 5 + 5)
                continue;
            names.push_back(label.substr(0, label.size() - 5));
        }
        return names;
    }
    // Opens the selector in a window tall enough for every button, clicks the level's button,
    // closes the selector and goes back to 640 x 360.
    bool Select(const std::string& level)
    {
        const std::vector<std::string> names = SelectorLevels();
        int index = -1;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == level)
                index = static_cast<int>(i);
        if (index < 0 || !Resize(Width, 720))
            return false;
        Chord("Control_L+l");
        Click(80, 96 + 23 * index);
        Chord("Control_L+l");
        return Resize(Width, Height);
    }
    // A button of the cheat window (at (60, 60) like every Dear ImGui window the game opens).
    void Cheat(int button)
    {
        Chord("Control_L+grave");
        Click(80, 96 + 23 * button);
        Chord("Control_L+grave");
    }

    // The YES button of a main menu confirmation, by the body of the button left of its
    // label (after Look).
    bool YesShown() const { return Any(WX(-250), WY(-82), 2, scene::IsMenuButton); }

    // What the last look showed, for a failure message, and a picture of the screen now kept in
    // the data folder under name.
    std::string Told(const std::string& name)
    {
        Image kept;
        scene::Capture(game, name, kept);
        return census.Describe() + "(kept: " + name + ")";
    }

    // The screen sorted into enemies, shots and the player (after Look).
    scene::Census Census()
    {
        census = scene::Sort(shot, scene::View{0, 0, small ? Width : 1920, small ? Height : 1080});
        return census;
    }
    // Out by the room's east exit into the next room, whose west door then shuts behind the
    // player (each room entered so holds enemies). The player steps toward the exit until it is
    // seen at the next room's west side, having been seen in the east half of the room it left;
    // every key then stays up while the door slides shut. Had the walk gone on until the door
    // was seen shut, a slow game with quick looks would have walked the player on through the
    // room meanwhile, out of reach of its entry and against (or through) its east door.
    bool WalkIntoNextRoom()
    {
        bool east = false;
        const bool arrived = WalkTo(800, 0, [&] {
            if (!Look())
                return false;
            const scene::Blob player = Census().Largest(scene::PlayerBody, scene::PlayerPixels);
            if (player.pixels == 0)
                return false;
            east = east || player.x > 0.0f;
            return east && player.x < -500.0f;
        });
        return arrived && WaitUntil([&] {
            const scene::Blob player = Census().Largest(scene::PlayerBody, scene::PlayerPixels);
            return player.pixels > 0 && player.x < -500.0f && WestDoorShut();
        });
    }
    // The player is seen within a step of a world point.
    bool PlayerNear(float x, float y)
    {
        if (!Look())
            return false;
        const scene::Blob player = Census().Largest(scene::PlayerBody, scene::PlayerPixels);
        return player.pixels > 0 && scene::Distance(player, x, y) < 45.0f;
    }
    // Short steps with the keys down toward a world point, each after a look at where the
    // player is, until done holds (every key is up between the steps).
    bool WalkTo(float x, float y, const std::function<bool()>& done)
    {
        return GameDriver::WaitFor(
            [&] {
                if (done())
                    return true;
                if (!Look())
                    return false;
                scene::StepToward(game, Census(), x, y, true);
                return false;
            },
            std::chrono::seconds(300));
    }
    // The mouse held on the nearest enemy the screen shows, the player stepping up and down
    // to leave the line of their shots, until the room's west door has opened and no enemy
    // has been seen for a few looks.
    bool FightUntilDoorsOpen()
    {
        int unseen = 0;
        int step = 0;
        bool held = false;
        const bool done = GameDriver::WaitFor(
            [&] {
                if (!Look())
                    return false;
                Census();
                const scene::Blob player = census.Largest(scene::PlayerBody, scene::PlayerPixels);
                scene::Blob target;
                float nearest = 1e9f;
                for (scene::Kind kind : {scene::Spitter, scene::Dasher})
                    for (const scene::Blob& b : census.blobs[kind])
                    {
                        const float d = player.pixels > 0 ? scene::Distance(b, player) : 0.0f;
                        if (b.pixels >= scene::EnemyPixels && d < nearest)
                        {
                            nearest = d;
                            target = b;
                        }
                    }
                if (target.pixels == 0)
                {
                    if (held)
                        game.MouseUp(1);
                    held = false;
                    ++unseen;
                    return unseen >= 3 && !WestDoorShut();
                }
                unseen = 0;
                Point(WX(static_cast<int>(target.x)), WY(static_cast<int>(target.y)));
                if (!held)
                {
                    game.WaitFrames(1);
                    game.MouseDown(1);
                    held = true;
                }
                // A shot flies about 720 pixels (speed 900, lifetime 0.8 s): a foe farther
                // than that is walked towards, or the fight waits on where it wanders.
                const char* key = (step++ / 3) % 2 ? "w" : "s";
                if (player.pixels > 0 && nearest > 600.0f)
                    key = target.x > player.x ? "d" : "a";
                game.KeyDown(key);
                game.WaitFrames(4);
                game.KeyUp(key);
                return false;
            },
            std::chrono::seconds(300));
        if (held)
            game.MouseUp(1);
        return done;
    }

    GameDriver& game;
    Image shot;
    scene::Census census;
    bool small = false;
    std::pair<int, int> origin{0, 0};
    std::string last;

private:
    scene::ScreenNames names;
};

// The cheat window's buttons.
constexpr int GetEarthGems = 3, GetCosmicGems = 5;

void StartAtFirstLogo(GameDriver& game, Play& play)
{
    ASSERT_NE(game.WaitForWindow(), 0u) << game.Stdout() << game.Stderr();
    ASSERT_TRUE(game.Focus());
    // A game that starts without the focus does not pause on its logos: nothing needs resuming.
    ASSERT_TRUE(play.WaitForScreen("logo1")) << play.last << "\n" << game.Stdout();
}
}

TEST(Playthrough, FromTheLogosThroughTheWellsToTheWinScreenTheCreditsAndTheQuit)
{
    GameDriver game("Playthrough");
    // The reader's pictures are made before the game starts: the logos do not wait for them.
    Play play(game);
    game.Start();
    StartAtFirstLogo(game, play);
    ASSERT_TRUE(play.MakeSmall());
    // The second logo comes by itself; Space goes on to the main menu.
    ASSERT_TRUE(play.WaitForScreen("logo2")) << play.last;
    game.Tap("space");
    ASSERT_TRUE(play.WaitForScreen("mainMenu")) << play.last;
    play.Click(WX(480), WY(150)); // PLAY

    // The first room: the pot left of the player.
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(-300), WY(-300), 3, Orange); })) << game.Stdout();
    // The heads-up display pops in after the room: the weapon display shows the Normal gem
    // once it is drawn, and the key display beside it then shows no key.
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(850), WY(-440), 8, Blue); })) << "no heads-up display";
    EXPECT_FALSE(play.Any(WX(-890), WY(400), 5, Gold)) << "a key shown before one was taken";
    // Shot, the pot breaks and leaves a health pack.
    play.Point(WX(-300), WY(-300));
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        play.Click(WX(-300), WY(-300));
        return play.Look() && !play.Any(WX(-300), WY(-300), 3, Orange);
    })) << "the pot did not break";
    EXPECT_TRUE(play.Any(WX(-300), WY(-300), 8, [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }))
        << "no health pack where the pot was";

    // Up and right onto the key: the key display changes; then on right out through the door.
    game.KeyDown("w+d");
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(-890), WY(400), 5, Gold); })) << "the key was not taken";
    game.KeyUp("w+d");

    // The next room, through the gap of the east door: the west door closed behind the
    // player, the sentry spitter in front.
    ASSERT_TRUE(play.WalkIntoNextRoom()) << "the second room did not come\n" << play.Told("b1_entry.png");
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(-250), WY(150), 6, Purple); })) << "no sentry in B1";
    // The carried key shows in the display once the room's fade has let the display through;
    // the Earth fragment display beside it shows none yet.
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(-890), WY(400), 5, Gold); }, std::chrono::seconds(120)))
        << "the key was not carried into the next room";
    EXPECT_FALSE(play.Any(WX(-818), WY(400), 5, EarthLit)) << "an Earth fragment shown before one was taken";
    // The sentry dies to shots.
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        play.Click(WX(-250), WY(150));
        return play.Look() && !play.Any(WX(-250), WY(150), 6, Purple);
    })) << "the sentry did not die";
    // The other spitter too, wherever it walks: the doors open once both are dead.
    ASSERT_TRUE(play.FightUntilDoorsOpen()) << "the doors of B1 stay shut\n" << play.Told("b1_fight.png");
    // The spawner's fragment grows at its place, right of the player, a second after the
    // spitters have died: the player walks there and keeps by it until the fragment display
    // lights up.
    ASSERT_TRUE(play.WalkTo(0, 0, [&] { return play.Look() && play.Any(WX(-818), WY(400), 5, EarthLit); }))
        << "no Earth fragment taken\n" << play.Told("b1_fragment.png");

    // C1, by the east door: the dasher dies to shots, the doors open, the Earth fragment is
    // taken, and the standard key of A1 opens the east door.
    ASSERT_TRUE(play.WalkIntoNextRoom()) << "C1 did not come\n" << play.Told("c1_entry.png");
    // The fragment display only tells none from some: the gem display counts them. Its look on
    // entry is kept, so that a fragment the fight walked over counts too.
    // It is taken once the room's fade has let the display through: the carried key shows.
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(-890), WY(400), 5, Gold); }, std::chrono::seconds(120)))
        << "the key was not carried into C1";
    const std::string oneEarth = play.Box(WX(876), WY(462), 6);
    ASSERT_TRUE(play.FightUntilDoorsOpen()) << "the doors of C1 stay shut\n" << play.Told("c1_fight.png");
    // Between the pit and the pot first, then on to the fragment.
    ASSERT_TRUE(play.WalkTo(-150, -50, [&] { return play.PlayerNear(-150, -50); })) << play.Told("c1_between.png");
    ASSERT_TRUE(play.WalkTo(450, -200, [&] { return play.Look() && play.Box(WX(876), WY(462), 6) != oneEarth; }))
        << "the Earth fragment of C1 was not taken\n" << play.Told("c1_fragment.png");
    ASSERT_TRUE(play.WalkIntoNextRoom())
        << "the key door of C1 did not let the player into D1\n" << play.Told("d1_entry.png");

    // D1: its burst spitter dies, the doors open (the room holds nothing else the doors wait
    // for), and the player walks out east into E1.
    ASSERT_TRUE(play.FightUntilDoorsOpen()) << "the doors of D1 stay shut\n" << play.Told("d1_fight.png");
    ASSERT_TRUE(play.WalkIntoNextRoom())
        << "the player did not leave D1 by its east exit\n" << play.Told("e1_entry.png");

    // The Earth well, through the selector; the cheat window's Earth gems; the well gives the
    // gun its Earth gem (the weapon display turns green). The player walks until the well has
    // taken the gems and given the gem back: a well left unused keeps the Earth fragments, and
    // the final well would then run Earth again instead of opening the portal.
    ASSERT_TRUE(play.Select("OrganicZone_F2_WELL"));
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(640), WY(30), 4, Steel); })) << "no rocks: not the Earth well";
    // The weapon display of this room drawn: it shows a gem.
    ASSERT_TRUE(play.WaitUntil([&] {
        return play.Any(WX(850), WY(-440), 8, [](const Rgb& c) { return Blue(c) || Green(c); });
    })) << "no weapon display";
    EXPECT_FALSE(play.Any(WX(850), WY(-440), 8, Green)) << "the gun shows Earth before the well";
    play.Cheat(GetEarthGems);
    game.KeyDown("w");
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(850), WY(-440), 8, Green); })) << "the gun stays Normal";
    game.KeyUp("w");

    // The final well, the Normal fragments, the portal and the win screen.
    ASSERT_TRUE(play.Select("AncientZone_H4"));
    // Here once the rocks have gone and the floor is the Ancient zone's indigo.
    ASSERT_TRUE(play.WaitUntil([&] { return !play.Any(WX(640), WY(30), 4, Steel) && play.Any(WX(-300), WY(-150), 4, Indigo); }))
        << "not the final well";
    // The player has arrived with what it carries: the weapon display shows the Earth gem.
    ASSERT_TRUE(play.WaitUntil([&] { return play.Any(WX(850), WY(-440), 8, Green); })) << "the Earth gem was not carried";
    play.Cheat(GetCosmicGems);
    game.KeyDown("w");
    ASSERT_TRUE(play.WaitForScreen("winScreen", std::chrono::seconds(400))) << play.last;
    game.KeyUp("w");

    // MAIN MENU, then CREDITS, confirmed: the two pages lead back to the main menu.
    ASSERT_TRUE(GameDriver::WaitFor([&] {
        play.Click(WX(300), WY(-380));
        return play.WaitForScreen("mainMenu", std::chrono::seconds(30));
    })) << play.last;
    play.Click(WX(480), WY(-50));
    ASSERT_TRUE(play.WaitUntil([&] { return play.YesShown(); }, std::chrono::seconds(120))) << "CREDITS asked nothing";
    play.Click(WX(-200), WY(-100)); // YES
    ASSERT_TRUE(play.WaitForScreen("credits1")) << play.last;
    ASSERT_TRUE(play.WaitForScreen("credits2")) << play.last;
    ASSERT_TRUE(play.WaitForScreen("mainMenu")) << play.last;
    // QUIT and YES: the game ends well.
    play.Click(WX(480), WY(-150));
    ASSERT_TRUE(play.WaitUntil([&] { return play.YesShown(); }, std::chrono::seconds(120))) << "QUIT asked nothing";
    play.Point(WX(-200), WY(-100));
    game.WaitFrames(2);
    game.MouseDown(1);
    GameDriver::WaitFor([&] { return !game.IsRunning(); });
    game.MouseUp(1);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stdout();
    EXPECT_EQ(game.Stdout().find("Level not found"), std::string::npos);
    EXPECT_EQ(game.TraceLog("Errors"), "");
}

// Start-up preloads every room through the exits; every level of the selector shows something;
// after the tour and the editor no error is logged and no level was missing.
TEST(Playthrough, EveryLevelLoadsThroughTheSelectorWithoutAnError)
{
    GameDriver game("PlaythroughTour");
    Play play(game);
    game.Start();
    StartAtFirstLogo(game, play);
    ASSERT_TRUE(play.MakeSmall());
    const std::vector<std::string> levels = play.SelectorLevels();
    for (const std::string& level : levels)
        if (level.find("Zone") != std::string::npos)
            ASSERT_TRUE(GameDriver::WaitFor([&] { return game.Stdout().find("Successfully parsed " + level + "\n") != std::string::npos; }))
                << level << " was not preloaded";
    for (const std::string& level : levels)
    {
        SCOPED_TRACE(level);
        ASSERT_TRUE(play.Select(level));
        // Not black once the switch is over (the fade takes 52 frames).
        EXPECT_TRUE(GameDriver::WaitFor([&] {
            game.WaitFrames(10);
            const std::string now = play.Screen();
            return now != "black" && now != "";
        }, std::chrono::seconds(120))) << "black";
    }
    // The editor over the last level: entered, and its menu bar drawn across the top.
    const std::string entered = "Level editor: editing ";
    ASSERT_TRUE(game.ChordUntil("Control_L+F7", [&] { return game.Stdout().find(entered) != std::string::npos; }))
        << game.Stdout();
    ASSERT_TRUE(play.WaitUntil([&] { return scene::Near(play.At(500, 9), {36, 36, 36}, 8); }, std::chrono::seconds(120)))
        << "no editor menu bar: " << scene::ToString(play.At(500, 9));
    EXPECT_EQ(game.Stdout().find("Level not found"), std::string::npos) << game.Stdout();
    EXPECT_FALSE(fs::exists(game.DataFolder() + "/TraceLogs/Errors.log")) << game.TraceLog("Errors");
    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0) << game.Stderr();
}
