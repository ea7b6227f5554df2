#pragma once
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "SceneSupport.h"

// A screenshot of a room sorted into patches of the colours of the game's enemies, their shots
// and the player, for the end-to-end tests that fight.
namespace scene
{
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

inline const char* const KindNames[KindCount] = {"spitter", "dasher", "shot", "shard", "turret", "player", "marker"};

inline bool Is(Kind kind, const Rgb& c)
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

inline float Distance(const Blob& a, const Blob& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline float Distance(const Blob& a, float x, float y)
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

// Sorts the window's part of a screenshot (where the view says the game draws) into patches.
Census Sort(const Image& shot, const View& view);

// One short walk step toward a world point from where the census shows the player: the keys of
// its direction down for four of the game's frames, then up, so that the player never walks on
// unwatched. With no player seen (the screen fades) only the frames run on. With onPast, a player
// already at the point steps on toward the side of the room the point lies on.
void StepToward(GameDriver& game, const Census& census, float x, float y, bool onPast = false);

// Sizes, in window pixels of the 640 x 360 window, above which a patch is taken for the whole
// thing and not for a stray edge of blended pixels.
constexpr int EnemyPixels = 40;
constexpr int TurretPixels = 40;
constexpr int PlayerPixels = 60;
constexpr int ShotPixels = 4;
constexpr int ShardPixels = 12;
constexpr int MarkerPixels = 60;
}
