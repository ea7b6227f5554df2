#include "SceneSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <tuple>

namespace scene
{
std::string ToString(const Rgb& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool Near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

bool Image::Load(const std::string& png)
{
    width = height = 0;
    pixels.clear();
    int status = 0;
    std::string data = GameDriver::Run("convert '" + png + "' -depth 8 ppm:- 2>/dev/null", &status);
    if (status != 0)
        return false;
    // Binary PPM: "P6", width, height, maximum, one white-space byte, then RGB bytes.
    std::istringstream header(data);
    std::string magic;
    int w = 0, h = 0, maximum = 0;
    header >> magic >> w >> h >> maximum;
    if (magic != "P6" || w <= 0 || h <= 0 || maximum != 255 || !header)
        return false;
    size_t start = static_cast<size_t>(header.tellg()) + 1;
    size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    if (data.size() < start + size)
        return false;
    pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                  data.begin() + static_cast<std::ptrdiff_t>(start + size));
    width = w;
    height = h;
    return true;
}

Rgb Image::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

bool Capture(GameDriver& game, const std::string& name, Image& image)
{
    std::string path = game.DataFolder() + "/" + name;
    return game.Screenshot(path) && image.Load(path);
}

void StartWithFixture(GameDriver& game, const std::string& fixture)
{
    game.RemoveFile("Levels");
    const std::string from = std::string(VORINE_TEST_DIR) + "/e2e/fixtures/" + fixture + "/";
    for (const char* sub : {"Levels", "GameObjectArchetypes", "ArtAssets"})
    {
        if (std::filesystem::exists(from + sub))
            game.AddFixture(from + sub, sub);
    }
    game.Start();
}

testing::AssertionResult OpenFixture(GameDriver& game, const std::string& fixture)
{
    StartWithFixture(game, fixture);
    if (game.WaitForWindow() == 0u)
        return testing::AssertionFailure() << "no game window\nstdout:\n" << game.Stdout() << "\nstderr:\n" << game.Stderr();
    if (!game.Focus())
        return testing::AssertionFailure() << "the game window could not be focused";
    return testing::AssertionSuccess();
}

bool WaitForScene(GameDriver& game, const std::function<bool()>& shown)
{
    // Counted in the game's own frames, not in seconds: the level is up after the start-up fade
    // of 52 frames and the level's loading.
    for (int frames = 0; frames < 120; frames += 10)
    {
        if (shown())
            return true;
        if (!game.WaitFrames(10, std::chrono::seconds(60)))
            return false;
    }
    return shown();
}

std::pair<int, int> WindowOrigin(GameDriver& game)
{
    std::string text = game.RunOnDisplay("xwininfo -id " + std::to_string(game.Window()) + " 2>/dev/null");
    auto field = [&text](const std::string& name) {
        size_t at = text.find(name);
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + name.size());
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:")};
}

View CurrentView(GameDriver& game)
{
    View view;
    std::tie(view.left, view.top) = WindowOrigin(game);
    GameDriver::WindowInfo info = game.Info();
    if (info.valid)
    {
        view.width = info.width;
        view.height = info.height;
    }
    return view;
}

bool MakeWindowSmall(GameDriver& game)
{
    game.KeyDown("F11");
    const bool windowed = GameDriver::WaitFor([&] { return !game.Info().overrideRedirect; }, std::chrono::seconds(120));
    game.KeyUp("F11");
    if (!windowed)
        return false;
    game.RunOnDisplay("xdotool windowsize " + std::to_string(game.Window()) + " 640 360");
    if (!GameDriver::WaitFor([&] { return game.Info().width == 640 && game.Info().height == 360; }))
        return false;
    return game.Focus();
}
}
