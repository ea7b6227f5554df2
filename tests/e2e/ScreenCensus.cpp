/*
 * Turns a screenshot into patches by gathering matching pixels into coarse cells and flood-filling
 * touching cells, once for each kind. Each patch's centre is the mean of its pixels, converted to
 * world units. The walking step picks the largest player patch from such a census and holds the
 * keys that close the gap to the target.
 */
#include "ScreenCensus.h"

namespace scene
{
Census Sort(const Image& shot, const View& view)
{
    Census census;
    census.taken = true;
    constexpr int Cell = 3;
    // The extra column and row take the remainder of the division: at width 640, x = 639 falls in
    // cell 213, so 214 columns are needed.
    const int columns = view.width / Cell + 1;
    const int rows = view.height / Cell + 1;
    // Kinds are counted independently, so one pixel may count for two: (40, 160, 85) passes both
    // PlayerBody and Marker.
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
            // Cells are marked when pushed, not when popped, so that a cell with several
            // neighbours is added only once.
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
                        // Without the column check, a step left from column 0 would land in the
                        // row above.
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
            // Never 0, since a fill starts only from a cell with pixels; the divisions below rely
            // on it.
            blob.pixels = pixels;
            // Window pixels to world pixels.
            blob.x = static_cast<float>((bx / pixels + 0.5) * 1920.0 / view.width - 960.0);
            blob.y = static_cast<float>(540.0 - (by / pixels + 0.5) * 1080.0 / view.height);
            census.blobs[k].push_back(blob);
        }
    }
    return census;
}

void StepToward(GameDriver& game, const Census& census, float x, float y, bool onPast)
{
    const Blob player = census.Largest(PlayerBody, PlayerPixels);
    std::vector<std::string> keys;
    if (player.pixels > 0)
    {
        // Within 30 units an axis gets no key; both axes may press, giving a diagonal step.
        if (player.x < x - 30.0f)
            keys.push_back("d");
        if (player.x > x + 30.0f)
            keys.push_back("a");
        if (player.y < y - 30.0f)
            keys.push_back("w");
        if (player.y > y + 30.0f)
            keys.push_back("s");
        // The longer axis decides, x on a tie; (700, 0) gives "d".
        if (keys.empty() && onPast)
            keys.push_back(std::abs(x) >= std::abs(y) ? (x > 0 ? "d" : "a") : (y > 0 ? "w" : "s"));
    }
    for (const std::string& k : keys)
        game.KeyDown(k);
    game.WaitFrames(4);
    for (const std::string& k : keys)
        game.KeyUp(k);
}
}
