#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameDriver.h"

// Helpers of the scene tests: a screenshot read into memory, colour checks, and the start of the
// game with a fixture folder whose "Logo1" level is the scene to look at.
namespace scene
{
struct Rgb
{
    int r = -1;
    int g = -1;
    int b = -1;
};

std::string ToString(const Rgb& c);

// Every channel within tolerance of the expected value.
bool Near(const Rgb& actual, const Rgb& expected, int tolerance);

// The body of a menu button at rest: a steel blue, unlike the backgrounds behind the buttons.
inline bool IsMenuButton(const Rgb& c)
{
    return c.g >= 55 && c.b >= 75 && c.b > c.r + 25;
}

// A screenshot, decoded once (ImageMagick to binary PPM) so that many pixels can be read.
class Image
{
public:
    bool Load(const std::string& png);
    // Loads a picture flattened over black (transparent parts black), as the game draws it over
    // its cleared screen.
    bool LoadOverBlack(const std::string& png);
    // Rows of RGB bytes from the top.
    void Assign(int w, int h, std::vector<unsigned char> rgb);
    int Width() const { return width; }
    int Height() const { return height; }
    // The colour at (x, y); (-1, -1, -1) outside the image.
    Rgb At(int x, int y) const;

private:
    // Reads the binary PPM that the command prints.
    bool Decode(const std::string& command);

    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Takes a screenshot into DataFolder()/name and decodes it.
bool Capture(GameDriver& game, const std::string& name, Image& image);

// The X screen straight from the server, with no file kept: for watching screens that pass.
bool Grab(GameDriver& game, Image& image);

// The part of the image of width x height from (left, top); black where it lies outside.
Image Crop(const Image& image, int left, int top, int width, int height);

// The image shrunk to width x height, each pixel the mean of the pixels it covers.
Image Shrink(const Image& image, int width, int height);

// The root mean square difference of two images of one size, 0 (same) to 1; 2 when the sizes
// differ.
double Difference(const Image& a, const Image& b);

// Tells which of the game's full-screen pictures an image of the window shows: the image and the
// pictures (drawn over black) are shrunk alike and compared, and the closest one wins. "black"
// stands for the covered screen of a fade.
class ScreenNames
{
public:
    // The game's screens ArtAssets/UI_Screens/UI_<name>.png by name ("logo1", "mainMenu").
    ScreenNames(GameDriver& game, const std::vector<std::string>& screens);
    // The name of the closest picture; "unsure" when a second one is nearly as close (a screen
    // half way through a fade), "" for an empty image.
    std::string Name(const Image& image) const;

private:
    static constexpr int Width = 48, Height = 27;
    std::map<std::string, Image> references;
};

// Lays out the scratch folder with the fixture folder tests/e2e/fixtures/<fixture>/ (its Levels
// replace the game's; its GameObjectArchetypes and ArtAssets, where it has them, are added to the
// game's) and starts the game.
void StartWithFixture(GameDriver& game, const std::string& fixture);

// StartWithFixture, then the game's window up and focused; a failure tells the game's output.
testing::AssertionResult OpenFixture(GameDriver& game, const std::string& fixture);

// Waits until the fixture's first level is on screen (shown holds); false when the game ends or
// the driver's time limit passes first.
bool WaitForScene(GameDriver& game, const std::function<bool()>& shown);

// Top-left corner of the game window on the X screen (xwininfo); (0, 0) when unknown.
std::pair<int, int> WindowOrigin(GameDriver& game);

// Where the game draws the world: the 1920 x 1080 world (origin at the centre, y up, camera at
// the origin) scaled into the window, whatever its size.
struct View
{
    int left = 0, top = 0, width = 1920, height = 1080;

    int ScreenX(float worldX) const { return left + static_cast<int>((worldX + 960.0f) * width / 1920.0f); }
    int ScreenY(float worldY) const { return top + static_cast<int>((540.0f - worldY) * height / 1080.0f); }
    float WorldX(int screenX) const { return (screenX - left + 0.5f) * 1920.0f / width - 960.0f; }
};

// The game window's place and size now.
View CurrentView(GameDriver& game);

// The physics step drops frames longer than 0.1 s, and a full-screen frame with the blur passes
// can take longer under software rendering: F11 makes the window windowed, then it is made
// small (640 x 360), which makes the renderer remake its framebuffers at that size and the frames
// short. The window has the focus again afterwards. False when a step did not happen in time.
bool MakeWindowSmall(GameDriver& game);
}
