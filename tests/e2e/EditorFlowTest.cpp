// The level editor in the running game, driven as a level designer drives it: the toolbar's
// buttons, the grid, the keyboard shortcuts and a typed level name. Every step is checked on
// screen first (a screenshot, kept in the game's scratch folder), then by its effect (a file, a
// line the editor prints).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "SceneSupport.h"
#include "support/GameDriver.h"

namespace
{
// Where the editor's controls are at 1920 x 1080, the camera at the origin.
struct Point { int x, y; };
struct Layout
{
    Point map{19, 37};        // toolbar: tileset mode (and back to objects: the same place)
    Point wall{50, 37};       // toolbar in tileset mode: the eraser brush
    Point runStop{964, 37};   // toolbar: run, and stop while playing
    Point tile23{574, 262};   // the grid tile in row 1, column 4
    Point newLevelName{802, 480}; // the New Level dialog's name field, where its empty text starts
};
const Layout At;

// The editor's text fields (Dear ImGui's default font: 7 pixels a character, 13 a row).
bool Bright(const scene::Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// The text cursor of a field that has the keyboard, a white line one pixel wide and 11 high, in
// column x across row y. It blinks: it shows in most looks, not in every one.
bool CursorAt(const scene::Image& shot, int x, int y)
{
    int lit = 0;
    for (int j = y - 8; j <= y + 8; ++j)
        lit += Bright(shot.At(x, j)) ? 1 : 0;
    return lit >= 9;
}

// The rightmost column of a field's row (left to right, across row y) that shows text; -1 when
// none does.
int TextEnd(const scene::Image& shot, int left, int right, int y)
{
    for (int x = right; x >= left; --x)
    {
        for (int j = y - 6; j <= y + 6; ++j)
        {
            if (Bright(shot.At(x, j)))
                return x;
        }
    }
    return -1;
}

// Pixels of the box within tolerance of the colour.
int CountNear(const scene::Image& shot, int left, int top, int right, int bottom, const scene::Rgb& colour)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += scene::Near(shot.At(x, y), colour, 12) ? 1 : 0;
    return n;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class EditorFlow
{
public:
    explicit EditorFlow(GameDriver& driver) : game(driver) {}

    // Move, two frames, press, hold two frames, release.
    bool Click(Point p)
    {
        const std::pair<int, int> origin = scene::WindowOrigin(game);
        game.MouseMove(origin.first + p.x, origin.second + p.y);
        if (!game.WaitFrames(2))
            return false;
        game.MouseDown(1);
        const bool held = game.WaitFrames(2);
        game.MouseUp(1);
        return held && game.WaitFrames(1);
    }

    // Left Control held, then the keys, in one frame.
    void Chord(const std::string& keys)
    {
        game.KeyDown(keys);
        game.WaitFrames(2);
        game.KeyUp(keys);
    }

    // The editor said this (again): count lines.
    bool WaitForLine(const std::string& line, size_t times = 1)
    {
        return GameDriver::WaitFor([&] { return Count(line) >= times; });
    }
    size_t Count(const std::string& line) const
    {
        const std::string out = game.Stdout();
        size_t n = 0;
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++n;
        return n;
    }

    // The modal's button of the dark style (an idle button over the popup's background) in the
    // middle of the screen: the centre of what has that colour, or (-1, -1).
    Point FindModalButton(const std::string& shotName)
    {
        scene::Image shot;
        if (!scene::Capture(game, shotName, shot))
            return {-1, -1};
        int left = 100000, right = -1, top = 100000, bottom = -1;
        for (int y = 300; y < 780; ++y)
            for (int x = 560; x < 1360; ++x)
                if (scene::Near(shot.At(x, y), {39, 72, 112}, 6))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return {-1, -1};
        return {(left + right) / 2, (top + bottom) / 2};
    }

    // A picture of the screen now, kept in the data folder for a failure's message.
    std::string Keep(const std::string& name)
    {
        scene::Image picture;
        scene::Capture(game, name, picture);
        return " (kept: " + name + ")";
    }

    // Waits until the screen, looked at straight from the X server, shows what holds.
    bool Shows(const std::function<bool(const scene::Image&)>& holds)
    {
        scene::Image screen;
        return GameDriver::WaitFor([&] { return scene::Grab(game, screen) && holds(screen); });
    }

    // A click that counts no frames: the frame count holds F, which a text field that has the
    // keyboard would take. Dear ImGui sees a press even when the press and its release come
    // between two of its frames; the click is done once the screen shows what it did (holds). A
    // field takes no typing in the frame it takes the keyboard: the typing waits for the look.
    bool ClickWithoutFrames(Point p, const std::function<bool(const scene::Image&)>& holds)
    {
        const std::pair<int, int> origin = scene::WindowOrigin(game);
        game.MouseMove(origin.first + p.x, origin.second + p.y);
        game.MouseDown(1);
        game.MouseUp(1);
        return Shows(holds);
    }

    // Closes the modal by its button once it is on screen (the line that tells of it may come a
    // frame before its picture); false when none comes.
    bool CloseModal(const std::string& shotName)
    {
        Point button{-1, -1};
        if (!GameDriver::WaitFor([&] { return (button = FindModalButton(shotName)).x >= 0; }))
            return false;
        return Click(button);
    }

    GameDriver& game;
};

// The game started without a layout of Dear ImGui's windows, and the editor entered on its
// first level.
void StartInTheEditor(GameDriver& game)
{
    game.RemoveFile("imgui.ini");
    game.Start();
    ASSERT_NE(game.WaitForWindow(), 0u) << "stdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    ASSERT_TRUE(game.Focus());
    ASSERT_TRUE(game.WaitFrames(3));
    ASSERT_TRUE(game.ChordUntil("Control_L+F7", [&] {
        return game.Stdout().find("Level editor: editing ParticleTest") != std::string::npos;
    })) << game.Stdout();
}

TEST(EditorFlowTest, PaintSaveRunStopAndNewLevelGiveTheirFiles)
{
    GameDriver game("EditorFlow");
    ASSERT_NO_FATAL_FAILURE(StartInTheEditor(game));
    EditorFlow editor(game);
    const std::string level = game.DataFolder() + "/Levels/ParticleTest.json";
    ASSERT_EQ(game.Stdout().find("Level editor: Selector"), std::string::npos) << "a tool is missing:\n" << game.Stdout();

    // The toolbar strip under the menu bar, away from its buttons: the dark style's window, once
    // the editor's frame is on the screen.
    scene::Image shot;
    scene::Rgb strip;
    EXPECT_TRUE(GameDriver::WaitFor([&] {
        strip = scene::Capture(game, "editor-open.png", shot) ? shot.At(1400, 30) : scene::Rgb();
        return strip.r >= 0 && strip.r + strip.g + strip.b < 3 * 40;
    })) << scene::ToString(strip) << " (kept: editor-open.png)";

    // Tileset mode, then a floor painted on grid tile 23.
    ASSERT_TRUE(editor.Click(At.map));
    ASSERT_TRUE(editor.WaitForLine("Level editor: tileset mode")) << game.Stdout();
    ASSERT_TRUE(game.WaitFrames(2));
    ASSERT_TRUE(scene::Capture(game, "editor-grid.png", shot));
    const scene::Rgb empty = shot.At(At.tile23.x, At.tile23.y);
    ASSERT_TRUE(editor.Click(At.tile23));
    EXPECT_TRUE(GameDriver::WaitFor([&] {
        return scene::Capture(game, "editor-painted.png", shot) && !scene::Near(shot.At(At.tile23.x, At.tile23.y), empty, 4);
    })) << "nothing drawn on tile 23 (kept: editor-grid.png, editor-painted.png)";

    editor.Chord("Control_L+s");
    ASSERT_TRUE(editor.WaitForLine("Level editor: Level successfully saved!")) << game.Stdout();
    {
        // The brush is the palette's first piece.
        std::istringstream palette(ReadFile(game.DataFolder() + "/Source/Tileset.txt"));
        std::string brush;
        palette >> brush;
        const std::string text = ReadFile(level);
        EXPECT_NE(text.find("\"object\": \"" + brush + "\""), std::string::npos) << brush << '\n' << text;
        EXPECT_NE(text.find("\"tile\": 23"), std::string::npos) << text;
    }
    ASSERT_TRUE(editor.CloseModal("editor-confirm-save.png")) << "no \"Confirm Save\" on screen";

    // The eraser takes the floor away again.
    ASSERT_TRUE(editor.Click(At.wall));
    ASSERT_TRUE(editor.Click(At.tile23));
    editor.Chord("Control_L+s");
    ASSERT_TRUE(editor.WaitForLine("Level editor: Level successfully saved!", 2)) << game.Stdout();
    EXPECT_EQ(ReadFile(level).find("\"tile\": 23"), std::string::npos);
    ASSERT_TRUE(editor.CloseModal("editor-confirm-save-2.png")) << "no \"Confirm Save\" on screen";

    // Back to objects; run writes the level, stop reads it again.
    ASSERT_TRUE(editor.Click(At.map));
    ASSERT_TRUE(editor.WaitForLine("Level editor: object mode")) << game.Stdout();
    ASSERT_TRUE(editor.Click(At.runStop));
    ASSERT_TRUE(editor.WaitForLine("Level editor: playing")) << game.Stdout();
    // While playing a save is refused and says why.
    editor.Chord("Control_L+s");
    ASSERT_TRUE(editor.WaitForLine("Level editor: Level not saved: Stop first")) << game.Stdout();
    ASSERT_TRUE(editor.CloseModal("editor-stop-first.png")) << "no \"Confirm Save\" on screen";
    ASSERT_TRUE(editor.Click(At.runStop));
    ASSERT_TRUE(editor.WaitForLine("Level editor: object mode", 2)) << game.Stdout();

    // A save that cannot write (the temporary file's place is taken) says why and loses nothing.
    const std::string before = ReadFile(level);
    std::filesystem::create_directories(game.DataFolder() + "/Levels/test.temp/blocked");
    editor.Chord("Control_L+s");
    ASSERT_TRUE(editor.WaitForLine("Level editor: Level not saved: cannot create")) << game.Stdout();
    EXPECT_EQ(ReadFile(level), before);
    ASSERT_TRUE(editor.CloseModal("editor-not-saved.png")) << "no \"Confirm Save\" on screen";
    std::filesystem::remove_all(game.DataFolder() + "/Levels/test.temp");

    // New Level: the name typed into the dialog's first field, Return answers it.
    // The dialog's name field takes the keyboard at once: from here on no frame counting (it
    // holds F, which would be typed) until the dialog is answered.
    game.KeyDown("Control_L+Shift_L+n");
    ASSERT_TRUE(editor.WaitForLine("Level editor: New Level")) << game.Stdout();
    game.KeyUp("Control_L+Shift_L+n");
    ASSERT_TRUE(GameDriver::WaitFor([&] { return editor.FindModalButton("editor-new-level.png").x != -1; }))
        << "no \"New Level\" on screen (kept: editor-new-level.png)";
    // Typed once the field shows its text cursor: it takes the keyboard in the dialog's second
    // frame, and what comes in that frame is lost.
    ASSERT_TRUE(editor.Shows([](const scene::Image& screen) {
        return CursorAt(screen, At.newLevelName.x, At.newLevelName.y);
    })) << "the name field has no text cursor" << editor.Keep("editor-new-level-name.png");
    game.RunOnDisplay("xdotool type --delay 30 E2ERoom");
    game.RunOnDisplay("xdotool keydown Return");
    const std::string fresh = game.DataFolder() + "/Levels/E2ERoom.json";
    const bool written = GameDriver::WaitFor([&] { return std::filesystem::exists(fresh); });
    game.RunOnDisplay("xdotool keyup Return");
    ASSERT_TRUE(written) << game.Stdout();
    ASSERT_TRUE(editor.WaitForLine("Level editor: editing E2ERoom")) << game.Stdout();
    EXPECT_NE(ReadFile(fresh).find("\"name\": \"E2ERoom\""), std::string::npos) << ReadFile(fresh);
    ASSERT_TRUE(game.WaitFrames(3));

    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0);
}

// A value a component's setter refuses, typed as a designer types it: the "Error" modal says so,
// the editor goes on, and the work not yet saved is saved afterwards.
TEST(EditorFlowTest, ARefusedValueIsShownAndTheEditorGoesOn)
{
    GameDriver game("EditorRefusedValue");
    ASSERT_NO_FATAL_FAILURE(StartInTheEditor(game));
    EditorFlow editor(game);

    // Unsaved work: a floor painted on grid tile 23, then back to the objects.
    ASSERT_TRUE(editor.Click(At.map));
    ASSERT_TRUE(editor.WaitForLine("Level editor: tileset mode")) << game.Stdout();
    ASSERT_TRUE(editor.Click(At.tile23));
    ASSERT_TRUE(editor.Click(At.map));
    ASSERT_TRUE(editor.WaitForLine("Level editor: object mode")) << game.Stdout();

    // Files, Game Objects, searched for "MainMenu_Play", its entry: the preview is the selection.
    // The search field has the keyboard once its text cursor shows, and the name is typed in
    // whole once the field's text reaches as far as its characters; the click on the entry
    // takes the keyboard away again, and the Property Viewer then shows the preview's name.
    const Point gameObjects{40, 613}, search{100, 633}, firstEntry{60, 653};
    const int searchLeft = 29, searchRight = 236, searchText = 33;
    const std::string searched = "MainMenu_Play";
    ASSERT_TRUE(editor.Click(gameObjects));
    ASSERT_TRUE(editor.ClickWithoutFrames(search, [&](const scene::Image& screen) {
        return CursorAt(screen, searchText, search.y);
    })) << "the search field did not take the keyboard" << editor.Keep("editor-search.png");
    game.RunOnDisplay("xdotool type --delay 30 " + searched);
    const int searchedEnd = searchText + 7 * static_cast<int>(searched.size()) - 4;
    ASSERT_TRUE(editor.Shows([&](const scene::Image& screen) {
        return TextEnd(screen, searchLeft, searchRight, search.y) >= searchedEnd;
    })) << "the search field does not show " << searched << editor.Keep("editor-searched.png");
    ASSERT_TRUE(editor.ClickWithoutFrames(firstEntry, [](const scene::Image& screen) {
        return scene::Near(screen.At(1600, 107), {28, 46, 72}, 6);
    })) << "no preview in the Property Viewer" << editor.Keep("editor-entry.png");
    ASSERT_TRUE(game.WaitFrames(2));
    scene::Image shot;
    ASSERT_TRUE(scene::Capture(game, "editor-preview.png", shot));

    // The Property Viewer: its fifth component, "Menu, MenuComponent", opened; the first field
    // of its "HalfSize" typed over with -5. A number field selects its whole text when it takes
    // the keyboard: the typing waits until the selection shows behind "192.000".
    const Point menuNode{1500, 216}, halfSizeX{1489, 282};
    ASSERT_TRUE(editor.Click(menuNode));
    ASSERT_TRUE(game.WaitFrames(2));
    ASSERT_TRUE(scene::Capture(game, "editor-menu-node.png", shot));
    ASSERT_TRUE(editor.ClickWithoutFrames(halfSizeX, [](const scene::Image& screen) {
        return CountNear(screen, 1445, 272, 1510, 292, {42, 83, 135}) > 300;
    })) << "the HalfSize field did not select its text" << editor.Keep("editor-half-size.png");
    game.RunOnDisplay("xdotool type --delay 60 -- -5");
    ASSERT_TRUE(editor.WaitForLine("\"HalfSize\": Invalid size (the value stays as it was)"))
        << "(kept: editor-preview.png, editor-menu-node.png)\n" << game.Stdout();
    EXPECT_NE(game.Stdout().find("Level editor: MainMenu_Play (Menu, MenuComponent)"), std::string::npos)
        << game.Stdout();
    ASSERT_TRUE(game.IsRunning()) << game.Stderr();
    ASSERT_TRUE(editor.CloseModal("editor-refused.png")) << "no \"Error\" on screen";

    // The editor goes on: the painted floor is saved now.
    editor.Chord("Control_L+s");
    ASSERT_TRUE(editor.WaitForLine("Level editor: Level successfully saved!")) << game.Stdout();
    EXPECT_NE(ReadFile(game.DataFolder() + "/Levels/ParticleTest.json").find("\"tile\": 23"), std::string::npos);
    ASSERT_TRUE(editor.CloseModal("editor-saved-after.png")) << "no \"Confirm Save\" on screen";
    ASSERT_TRUE(game.RequestClose());
    EXPECT_EQ(game.WaitForExit(), 0);
}
}
