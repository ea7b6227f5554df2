/*
 * Turns what the game draws into pixels that tests can compare, and brings the game into a known
 * state first. Pictures arrive in an Image either straight from the driver's screen grab or
 * through a PNG that ImageMagick converts to PPM. Cropping, shrinking and measuring distance build
 * on that Image, and naming a screen shrinks the picture and picks the reference at the smallest
 * distance. The helpers act on the GameDriver passed in, which must have a window before its
 * origin or size is asked for.
 */
#include "SceneSupport.h"

#include <cmath>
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

// The tolerance is inclusive and holds per channel: with 3, a red of 220 accepts 217 to 223, and
// one channel beyond it fails the whole colour.
bool Near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

bool Image::Load(const std::string& png)
{
    return Decode("convert '" + png + "' -depth 8 ppm:- 2>/dev/null");
}

// PPM has no alpha, so transparent parts are blended onto black before the conversion;
// half-transparent white comes out as mid grey.
bool Image::LoadOverBlack(const std::string& png)
{
    return Decode("convert '" + png + "' -background black -flatten -depth 8 ppm:- 2>/dev/null");
}

bool Image::Decode(const std::string& command)
{
    // Emptied before the command runs, so a failed load leaves a 0 x 0 image and not the previous
    // picture.
    width = height = 0;
    pixels.clear();
    int status = 0;
    std::string data = GameDriver::Run(command, &status);
    if (status != 0)
        return false;
    // Binary PPM: "P6", width, height, maximum, one white-space byte, then RGB bytes.
    std::istringstream header(data);
    std::string magic;
    int w = 0, h = 0, maximum = 0;
    header >> magic >> w >> h >> maximum;
    if (magic != "P6" || w <= 0 || h <= 0 || maximum != 255 || !header)
        return false;
    // Reading the maximum stops right after its last digit; the one added byte is the single white
    // space before the pixels. Skipping more would lose data, since a pixel byte can itself look
    // like white space.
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
    // The empty colour is the answer for a point outside, and for any point of an image that
    // failed to load.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    // Rows follow each other without padding, three bytes a pixel: in a 640 wide image, (2, 1)
    // starts at byte (640 + 2) * 3 = 1926.
    size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

// The caller must pass w * h * 3 bytes: nothing is checked here, and At relies on it for its
// bounds.
void Image::Assign(int w, int h, std::vector<unsigned char> rgb)
{
    width = w;
    height = h;
    pixels = std::move(rgb);
}

// Unlike Image::Load, a failed grab leaves the image as it was.
bool Grab(GameDriver& game, Image& image)
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    if (!game.GrabScreen(width, height, rgb))
        return false;
    image.Assign(width, height, std::move(rgb));
    return true;
}

Image Crop(const Image& image, int left, int top, int width, int height)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Rgb c = image.At(left + x, top + y);
            // Stored channels are 0 to 255, so a negative red can only be At's answer for a point
            // outside the source; such pixels stay black.
            if (c.r < 0)
                continue;
            unsigned char* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            out[0] = static_cast<unsigned char>(c.r);
            out[1] = static_cast<unsigned char>(c.g);
            out[2] = static_cast<unsigned char>(c.b);
        }
    }
    Image part;
    part.Assign(width, height, std::move(rgb));
    return part;
}

// Averages the source pixels that fall into each target cell. Shrinking a width of 4 to 2 sends
// columns 0 and 1 to cell 0, and 2 and 3 to cell 1.
Image Shrink(const Image& image, int width, int height)
{
    std::vector<double> sums(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0.0);
    std::vector<int> counts(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < image.Height(); ++y)
    {
        const int sy = y * height / image.Height();
        for (int x = 0; x < image.Width(); ++x)
        {
            const size_t cell = static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(x * width / image.Width());
            const Rgb c = image.At(x, y);
            sums[cell * 3] += c.r;
            sums[cell * 3 + 1] += c.g;
            sums[cell * 3 + 2] += c.b;
            ++counts[cell];
        }
    }
    std::vector<unsigned char> rgb(sums.size(), 0);
    for (size_t i = 0; i < sums.size(); ++i)
    {
        // A cell that received no pixel, as when the source is empty or smaller than the target,
        // stays black instead of dividing by zero. Adding 0.5 rounds the mean to the nearest
        // value.
        if (counts[i / 3] > 0)
            rgb[i] = static_cast<unsigned char>(sums[i] / counts[i / 3] + 0.5);
    }
    Image small;
    small.Assign(width, height, std::move(rgb));
    return small;
}

double Difference(const Image& a, const Image& b)
{
    // Real distances run from 0 to 1, so 2 ranks images that cannot be compared behind all others.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Width() == 0 || a.Height() == 0)
        return 2.0;
    double sum = 0.0;
    for (int y = 0; y < a.Height(); ++y)
    {
        for (int x = 0; x < a.Width(); ++x)
        {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            sum += (p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b);
        }
    }
    // Root mean square over all channels, scaled by 255: equal images give 0, black against white
    // gives 1.
    return std::sqrt(sum / (3.0 * a.Width() * a.Height())) / 255.0;
}

ScreenNames::ScreenNames(GameDriver& game, const std::vector<std::string>& screens)
{
    for (const std::string& name : screens)
    {
        Image full;
        full.LoadOverBlack(game.DataFolder() + "/ArtAssets/UI_Screens/UI_" + name + ".png");
        references[name] = Shrink(full, Width, Height);
    }
    // Black has no picture file, so its reference is built here, at the size the others are shrunk
    // to.
    references["black"].Assign(Width, Height, std::vector<unsigned char>(Width * Height * 3, 0));
}

std::string ScreenNames::Name(const Image& image) const
{
    if (image.Width() == 0 || image.Height() == 0)
        return "";
    const Image small = Shrink(image, Width, Height);
    std::string best;
    double bestDistance = 2.0, secondDistance = 2.0;
    for (const auto& [name, reference] : references)
    {
        const double distance = Difference(small, reference);
        if (distance < bestDistance)
        {
            // The beaten best becomes the runner-up, which keeps the margin below right in
            // whatever order the references come.
            secondDistance = bestDistance;
            bestDistance = distance;
            best = name;
        }
        else if (distance < secondDistance)
        {
            secondDistance = distance;
        }
    }
    // A name needs a clear lead: distances 0.02 and 0.05 give the best name, 0.02 and 0.03 give
    // "unsure". The empty string is kept for an empty image.
    return secondDistance - bestDistance < 0.015 ? "unsure" : best;
}

// The PNG stays in the data folder, where a later capture under the same name uses the same path.
bool Capture(GameDriver& game, const std::string& name, Image& image)
{
    std::string path = game.DataFolder() + "/" + name;
    return game.Screenshot(path) && image.Load(path);
}

void StartWithFixture(GameDriver& game, const std::string& fixture)
{
    // The fixture's folders are put in place before the start, and those it does not have are
    // skipped.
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
    // Waited for in the picture, however long it takes: the level comes after the start-up fade,
    // which the game's frames count, and after its reading, which takes the time of a busy
    // machine's thread. A game that ended shows nothing more.
    return GameDriver::WaitFor([&] { return shown() || !game.IsRunning(); }) && shown();
}

std::pair<int, int> WindowOrigin(GameDriver& game)
{
    std::string text = game.RunOnDisplay("xwininfo -id " + std::to_string(game.Window()) + " 2>/dev/null");
    auto field = [&text](const std::string& name) {
        size_t at = text.find(name);
        // atoi skips the blanks after the label; a label that is not found gives 0.
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + name.size());
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:")};
}

View CurrentView(GameDriver& game)
{
    View view;
    std::tie(view.left, view.top) = WindowOrigin(game);
    GameDriver::WindowInfo info = game.Info();
    // Without valid window information the view keeps its default size.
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
    // F11 stays down until the window is no longer override-redirect, and is released after a
    // timeout too.
    const bool windowed = GameDriver::WaitFor([&] { return !game.Info().overrideRedirect; }, std::chrono::seconds(120));
    game.KeyUp("F11");
    if (!windowed)
        return false;
    game.RunOnDisplay("xdotool windowsize " + std::to_string(game.Window()) + " 640 360");
    // xdotool can return before the new size is in effect, so the size is awaited before the focus
    // is set.
    if (!GameDriver::WaitFor([&] { return game.Info().width == 640 && game.Info().height == 360; }))
        return false;
    return game.Focus();
}
}
