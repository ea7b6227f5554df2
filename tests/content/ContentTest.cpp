// The generated art and sound in data/: every image decodes at the size its sheet layout says,
// every atlas region lies inside its sheet, every sound decodes with the expected length, the music
// runs past its loop point, and the files the game names literally are there.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef VORINE_DATA_DIR
// A relative fallback, so without a build-provided value the tests look for the data below the
// working directory.
#define VORINE_DATA_DIR "data"
#endif
#ifndef VORINE_CONTENT_MANIFEST
// Adjacent string literals are joined here, so VORINE_DATA_DIR must be a string literal. With the
// fallback above this gives "data/../tools/content_manifest.txt".
#define VORINE_CONTENT_MANIFEST VORINE_DATA_DIR "/../tools/content_manifest.txt"
#endif

namespace
{
// One manifest line. The meaning of `numbers` depends on `kind`: an image has width, height, rows,
// columns and frames; a sound has frames, sample rate and channels; music adds its loop point in
// milliseconds as a fourth number.
struct Entry
{
    std::string kind; // single, grid, tileset, atlas, sound, music
    std::string path; // below the data folder, '/' separated
    std::vector<long> numbers;
};

// An empty field between two tabs is kept as an empty string, but a tab at the very end of the
// line adds no part.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream ss(line);
    std::string part;
    while (std::getline(ss, part, '\t'))
        parts.push_back(part);
    return parts;
}

// Parsed at the first call and shared by all tests afterwards. A missing file gives an empty list
// without an error, and loops over it would then pass without checking anything; the minimum
// counts in the tests catch that. A line with fewer than two fields, or with a field that is no
// number, throws and fails the calling test.
const std::vector<Entry>& Manifest()
{
    static std::vector<Entry> entries = [] {
        std::vector<Entry> list;
        std::ifstream in(VORINE_CONTENT_MANIFEST);
        std::string line;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            std::vector<std::string> parts = SplitTabs(line);
            Entry e;
            e.kind = parts.at(0);
            e.path = parts.at(1);
            for (size_t i = 2; i < parts.size(); ++i)
                e.numbers.push_back(std::stol(parts[i]));
            list.push_back(e);
        }
        return list;
    }();
    return entries;
}

std::string DataPath(const std::string& rel) { return std::string(VORINE_DATA_DIR) + "/" + rel; }

// Decided by exclusion: any kind other than "sound" and "music" counts as an image, so a new
// non-image kind has to be added here.
bool IsImage(const Entry& e) { return e.kind != "sound" && e.kind != "music"; }

// Compares the whole path exactly, case included, and returns null when it is not listed. The
// pointer leads into the static list, which is not changed once built, so it stays valid.
const Entry* Find(const std::string& path)
{
    for (const Entry& e : Manifest())
        if (e.path == path)
            return &e;
    return nullptr;
}

// Read in binary so that line endings arrive untranslated. Splitting gives the same lines for "a"
// and "a\n", hence the separate flag for the final newline. A file that cannot be opened gives no
// lines and false.
std::vector<std::string> ReadLines(const std::string& file, bool* endsWithNewline)
{
    std::ifstream in(file, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *endsWithNewline = !all.empty() && all.back() == '\n';
    std::vector<std::string> lines;
    std::stringstream ss(all);
    std::string line;
    while (std::getline(ss, line))
        lines.push_back(line);
    return lines;
}

// The value of an atlas line as the game's reader takes it: two characters after the first ':'.
std::string Value(const std::string& line)
{
    // "xy: 0, 128" gives "0, 128". A line without a colon only loses its first character. An empty
    // line, or one that ends in its colon, makes substr throw, which fails the test.
    size_t colon = line.find(':');
    return colon == std::string::npos ? line.substr(1) : line.substr(colon + 2);
}

// "X, Y" read the way region lines are read: the second number starts two characters after ','.
std::pair<long, long> Pair(const std::string& line)
{
    // std::stol stops at the first character that is no digit, so the first number needs no
    // cutting at the comma: "size: 64, 32" gives 64 and 32.
    std::string v = Value(line);
    size_t comma = line.find(',');
    return {std::stol(v), std::stol(line.substr(comma + 2))};
}
} // namespace

// Guards the other tests, whose loops would pass on an empty or half-read manifest.
TEST(Content, ManifestIsReadAndCoversBothKinds)
{
    size_t images = 0, sounds = 0, music = 0;
    for (const Entry& e : Manifest())
    {
        if (IsImage(e))
            ++images;
        else if (e.kind == "sound")
            ++sounds;
        else
            ++music;
    }
    EXPECT_GT(images, 100u);
    EXPECT_GT(sounds, 30u);
    EXPECT_EQ(music, 1u);
}

TEST(Content, EveryImageDecodesAtItsListedSizeAndLayout)
{
    for (const Entry& e : Manifest())
    {
        if (!IsImage(e))
            continue;
        SCOPED_TRACE(e.path);
        // The five indexed reads below depend on this. An ASSERT ends the whole test, so the
        // entries after a failing one are not checked in that run.
        ASSERT_EQ(e.numbers.size(), 5u);
        const long w = e.numbers[0], h = e.numbers[1], rows = e.numbers[2], cols = e.numbers[3],
                   frames = e.numbers[4];
        int iw = 0, ih = 0, channels = 0;
        // The last argument forces four bytes per pixel whatever the file holds, so alpha is
        // always at offset 3; `channels` receives the file's own count.
        unsigned char* pixels = stbi_load(DataPath(e.path).c_str(), &iw, &ih, &channels, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        // a sheet that is fully transparent is a drawing fault
        bool anyOpaque = false;
        for (long i = 0; i < static_cast<long>(iw) * ih && !anyOpaque; ++i)
            anyOpaque = pixels[i * 4 + 3] != 0;
        // a finished grid animation shows the texel at the sheet's bottom-left corner: it must be clear
        const unsigned char bottomLeftAlpha = pixels[(static_cast<long>(ih) - 1) * iw * 4 + 3];
        // The pixels are released before the checks below, because a failing ASSERT returns from
        // the test and would leak them.
        stbi_image_free(pixels);
        EXPECT_TRUE(anyOpaque);
        if (e.kind == "grid")
            EXPECT_EQ(bottomLeftAlpha, 0);
        EXPECT_EQ(iw, w);
        EXPECT_EQ(ih, h);
        // Rows and columns are divisors further down, so zero has to end the test here.
        ASSERT_GE(rows, 1);
        ASSERT_GE(cols, 1);
        EXPECT_EQ(w % cols, 0) << "cells must be whole pixels";
        EXPECT_EQ(h % rows, 0);
        // Together with the next check this pins the frame count to the last row: a sheet of 6
        // rows and 5 columns may hold 26 to 30 frames.
        EXPECT_LE(frames, rows * cols);
        EXPECT_GT(frames, (rows - 1) * cols) << "the last row holds at least one frame";
        if (e.kind == "tileset")
        {
            // The remainders are checked first because the integer divisions below would hide
            // them: a width of 300 would still count as 2 columns.
            EXPECT_EQ(w % 128, 0);
            EXPECT_EQ(h % 128, 0);
            EXPECT_EQ(w / 128, cols);
            EXPECT_EQ(h / 128, rows);
        }
    }
}

TEST(Content, EveryAtlasFollowsTheLineLayoutAndStaysInsideItsSheet)
{
    size_t atlases = 0;
    for (const Entry& e : Manifest())
    {
        if (e.kind != "atlas")
            continue;
        ++atlases;
        SCOPED_TRACE(e.path);
        const long w = e.numbers[0], h = e.numbers[1], frames = e.numbers[4];
        // Drops the four characters of ".png"; the atlas lies beside its sheet under the same
        // name.
        std::string atlasPath = DataPath(e.path.substr(0, e.path.size() - 4) + ".atlas");
        bool finalNewline = false;
        std::vector<std::string> lines = ReadLines(atlasPath, &finalNewline);
        // Six header lines, counting the empty first one, then seven lines for each region: 4
        // frames make 34 lines. Every index into `lines` below relies on this count.
        ASSERT_EQ(lines.size(), 6u + 7u * frames);
        EXPECT_TRUE(finalNewline);
        for (const std::string& l : lines)
            EXPECT_LT(l.size(), 49u) << "the reader takes at most 49 characters of a line: " << l;
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], e.path.substr(e.path.rfind('/') + 1));
        // header size: the second number is read from one character after the comma
        std::string sizeValue = Value(lines[2]);
        EXPECT_EQ(std::stol(sizeValue), w);
        // std::stol skips leading blanks, so the height is read correctly with or without a space
        // after the comma.
        EXPECT_EQ(std::stol(lines[2].substr(lines[2].find(',') + 1)), h);
        // The first region's name is the reference for the rest: all regions of an atlas share one
        // name and differ by their index line.
        const std::string regionName = lines[6];
        for (long k = 0; k < frames; ++k)
        {
            const size_t base = 6 + 7 * k;
            SCOPED_TRACE("region " + std::to_string(k));
            EXPECT_EQ(lines[base], regionName);
            EXPECT_NE(Value(lines[base + 1]).find("false"), std::string::npos);
            auto xy = Pair(lines[base + 2]);
            auto size = Pair(lines[base + 3]);
            EXPECT_GE(xy.first, 0);
            EXPECT_GE(xy.second, 0);
            EXPECT_GT(size.first, 0);
            EXPECT_GT(size.second, 0);
            // Touching the edge is allowed: a region at x 448 with width 64 just fits a sheet 512
            // wide.
            EXPECT_LE(xy.first + size.first, w);
            EXPECT_LE(xy.second + size.second, h);
            EXPECT_EQ(Pair(lines[base + 4]), size);
            EXPECT_EQ(Pair(lines[base + 5]), std::make_pair(0L, 0L));
            // numbered from 1, so the last index equals the frame count and a looping animation
            // shows every region
            EXPECT_EQ(std::stol(Value(lines[base + 6])), k + 1);
        }
    }
    // Keeps the test from passing when the manifest lists no atlases, in which case the loop would
    // check nothing.
    EXPECT_GE(atlases, 14u);
}

TEST(Content, PlayerAnimationsHaveTheirAtlasRegions)
{
    const std::vector<std::string> names = {"Down_Walk", "Up_Walk",   "Left_Walk",  "Right_Walk", "Down_Idle",
                                            "Up_Idle",   "Left_Idle", "Right_Idle", "Left_Dash",  "Right_Dash",
                                            "Up_Dash",   "Down_Dash", "Falling",    "Death"};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const std::string png = "ArtAssets/Player/PL_" + name + ".png";
        const Entry* e = Find(png);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, "atlas");
        bool nl = false;
        std::vector<std::string> lines = ReadLines(DataPath("ArtAssets/Player/PL_" + name + ".atlas"), &nl);
        ASSERT_GT(lines.size(), 6u);
        // The region carries the bare animation name, without the "PL_" that the file name has.
        EXPECT_EQ(lines[6], name);
    }
}

TEST(Content, EverySoundDecodesWithItsListedLength)
{
    for (const Entry& e : Manifest())
    {
        if (IsImage(e))
            continue;
        SCOPED_TRACE(e.path);
        // libsndfile wants the format field zero when a file is opened for reading, so the struct
        // is cleared for each file.
        SF_INFO info{};
        SNDFILE* file = sf_open(DataPath(e.path).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        // A frame holds one sample per channel, so this length does not depend on the channel
        // count: one second of stereo is 44100 frames but 88200 samples.
        EXPECT_EQ(info.frames, e.numbers.at(0));
        EXPECT_EQ(info.samplerate, e.numbers.at(1));
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, e.numbers.at(2));
        // The format value packs container and encoding into one number; each mask picks out one
        // of them.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
        std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
        // Reading every frame shows that the samples are really there; the length in `info` alone
        // would not prove it.
        EXPECT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
        sf_close(file);
        short peak = 0;
        for (short s : samples)
            peak = std::max<short>(peak, static_cast<short>(std::abs(s)));
        EXPECT_GT(peak, 1000) << "a silent sound";
        // 44100 / 50 is 882 frames, which is 20 ms at the rate checked above.
        EXPECT_GT(info.frames, 44100 / 50) << "shorter than 20 ms";
        // Three seconds are 132300 frames. Music is exempt, as it has to run past its loop point.
        if (e.kind == "sound")
            EXPECT_LT(info.frames, 44100 * 3) << "effects are short";
    }
}

TEST(Content, MusicRunsPastItsLoopPointAtTheTempo)
{
    const Entry* e = Find("Audio/ST_Background/ST_beatFire.wav");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->kind, "music");
    // 16 bars at 173 beats per minute, the loop start the game sets
    const double loopMs = static_cast<double>(static_cast<long>(16.0f * 4.0f / 173.0f * 60000.0f));
    // 64 beats at this tempo last about 22196.5 ms, and the cast to long cuts the fraction off.
    // The manifest has to carry the same whole number.
    EXPECT_EQ(loopMs, 22196.0);
    EXPECT_EQ(e->numbers.at(3), 22196);
    SF_INFO info{};
    SNDFILE* file = sf_open(DataPath(e->path).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    // Only the length and rate are needed, and `info` is the test's own struct, so it stays usable
    // after the close.
    sf_close(file);
    const double lengthMs = info.frames * 1000.0 / info.samplerate;
    const double barMs = 4 * 60000.0 / 173.0;
    // A bar lasts about 1387.3 ms, so the file must be longer than roughly 27745 ms.
    EXPECT_GT(lengthMs, loopMs + 4 * barMs) << "the loop after the start point is at least four bars";
    // the piece ends on a bar line, so the loop repeats in time
    const double bars = lengthMs / barMs;
    // The tolerance of a thousandth of a bar is about 1.4 ms, enough for rounding to whole frames
    // but not for a piece that stops off the beat.
    EXPECT_NEAR(bars, std::round(bars), 0.001);
}

TEST(Content, FilesTheGameNamesAreThere)
{
    const std::vector<std::string> named = {
        "ArtAssets/UI_MenusFonts/UI_reticle_01.png",
        "ArtAssets/UI_MenusFonts/UI_reticle_05.png",
        "ArtAssets/UI_MenusFonts/UI_reticle_06.png",
        "ArtAssets/UI_MenusFonts/UI_reticle_07.png",
        "ArtAssets/UI_General/UI_weapon Icons/Main_Normal/UI_nefWeaponIconglow.png",
        "ArtAssets/UI_General/UI_weapon Icons/Main_Normal/UI_neuWeaponIconglow.png",
        "ArtAssets/UI_General/UI_weapon Icons/Main_Normal/UI_nuuWeaponIconglow.png",
        "ArtAssets/UI_General/UI_weapon Icons/Main_Earth/UI_enfWeaponIconglow.png",
        "ArtAssets/UI_General/UI_weapon Icons/Main_Earth/UI_enuWeaponIconglow.png",
        "ArtAssets/UI_General/UI_weapon Icons/Main_Fire/UI_fneWeaponIconglow.png",
        "ArtAssets/EV_Props/PR_finalPortal.png",
        "ArtAssets/EV_TileSets/EV_tileSet_02.png",
        "ArtAssets/UI_LevelEditor/UI_noTexture.png",
        "ArtAssets/UI_LevelEditor/UI_missingTexture_01.png",
        "ArtAssets/UI_LevelEditor/run.png",
        "ArtAssets/UI_LevelEditor/stop.png",
        "ArtAssets/UI_LevelEditor/mapButton.png",
        "ArtAssets/UI_LevelEditor/objectButton.png",
        "ArtAssets/UI_LevelEditor/wallButton.png",
        "ArtAssets/Player/PL_gunGem.png",
        "ArtAssets/UI_General/UI_hearts.png",
        "Audio/ST_Background/ST_beatFire.wav",
    };
    const std::vector<std::string> sounds = {
        "CantShootSFX", "CrackSFX", "DeathSFX", "DieSFX", "DodgeSFX", "DoorOpenSFX", "EarthBulletImpactSFX",
        "EnemyDashChargeSFX", "EnemyDashSFX", "EnemyDieSFX", "EnemyTakeDamageSFX", "FallSFX",
        "FireBulletImpactSFX", "FireSFX", "FootstepsSFX", "GetHitSFX", "HealingSFX", "ImpactSFX", "KeyOpenSFX",
        "KeyPickupSFX", "MagicSFX", "MyHoverSFX", "NormalBulletImpactSFX", "PotBreakSFX", "RockBreakSFX",
        "ShootEarthSFX", "ShootFireSFX", "ShootNormalSFX", "ShootSFX", "StonePickupSFX", "SwitchWeaponSFX",
        "TakeDamageSFX", "LeftClickSoundTag", "RightClickSoundTag", "shootShort", "shootMedium", "shootLong",
        "laser1", "laser2"};
    std::vector<std::string> all = named;
    // The sounds are listed by bare name; folder and extension are added here so that both lists
    // go through the same checks.
    for (const std::string& s : sounds)
        all.push_back("Audio/SFX_Game/" + s + ".wav");
    for (const std::string& path : all)
    {
        SCOPED_TRACE(path);
        // Being listed and being on disk are checked apart: a file can exist unlisted, and a
        // listed one can be absent.
        EXPECT_NE(Find(path), nullptr);
        EXPECT_TRUE(std::ifstream(DataPath(path)).good());
    }
    // sheets whose layout the game's code fixes
    const std::map<std::string, std::pair<long, long>> layouts = {
        {"ArtAssets/Player/PL_gunGem.png", {1, 3}},   // frames 1, 2, 3 = Normal, Earth, Fire
        {"ArtAssets/UI_General/UI_hearts.png", {1, 5}}, // five fill states
    };
    for (const auto& [path, rc] : layouts)
    {
        SCOPED_TRACE(path);
        const Entry* e = Find(path);
        ASSERT_NE(e, nullptr);
        // The pairs are rows first, then columns, in the order of the manifest's third and fourth
        // numbers.
        EXPECT_EQ(e->numbers[2], rc.first);
        EXPECT_EQ(e->numbers[3], rc.second);
    }
}

TEST(Content, EveryHoverSheetHasTwentyNineFrames)
{
    size_t sheets = 0;
    for (const Entry& e : Manifest())
    {
        // Every path with "UI_button_" counts, whatever its kind, but one with "UI_pause_" only if
        // it is a grid, which leaves out pause images that are not animated.
        if (e.path.find("UI_button_") == std::string::npos &&
            (e.path.find("UI_pause_") == std::string::npos || e.kind != "grid"))
            continue;
        SCOPED_TRACE(e.path);
        ++sheets;
        EXPECT_EQ(e.numbers[4], 29);
    }
    EXPECT_GE(sheets, 12u + 9u);
}

TEST(Content, EveryFileOnDiskDecodesListedOrNot)
{
    // files added by hand, outside the generator, are still checked for what can be checked
    size_t seen = 0;
    for (const char* folder : {"ArtAssets", "Audio"})
    {
        // Throws when the folder does not exist, which fails the test.
        for (const auto& item : std::filesystem::recursive_directory_iterator(DataPath(folder)))
        {
            if (!item.is_regular_file())
                continue;
            const std::string path = item.path().string();
            const std::string ext = item.path().extension().string();
            SCOPED_TRACE(path);
            if (ext == ".png")
            {
                int w = 0, h = 0, c = 0;
                // stbi_info reads the image's header without decoding its pixels, which keeps this
                // pass over the whole folder cheap.
                EXPECT_EQ(stbi_info(path.c_str(), &w, &h, &c), 1);
                ++seen;
            }
            else if (ext == ".atlas")
            {
                std::filesystem::path png = item.path();
                png.replace_extension(".png");
                // Atlases are not added to `seen`: the manifest lists the sheet, not the atlas,
                // and the final comparison is against the manifest's size.
                EXPECT_TRUE(std::filesystem::exists(png)) << "an atlas without its sheet";
            }
            else if (ext == ".wav")
            {
                SF_INFO info{};
                SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
                EXPECT_NE(f, nullptr);
                // The check above is an EXPECT, so the walk goes on after a bad file and the close
                // has to be skipped for it.
                if (f)
                    sf_close(f);
                ++seen;
            }
        }
    }
    // Files added by hand only raise the count, so it may exceed the manifest's size but not fall
    // below it.
    EXPECT_GE(seen, Manifest().size());
}

// A button's label, at rest (frame 29), reads as its letters one after the other: each letter a
// run of ink columns of its own and the same gap between every two letters of a word. The
// font's own spacing at this size once drew "PLAY" as "PL AY", the "A" and "Y" run together.
TEST(Content, ButtonLabelsReadAsWholeWords)
{
    const std::pair<const char*, const char*> buttons[] = {
        {"UI_Menus/UI_button_Play.png", "PLAY"},           {"UI_Menus/UI_button_Editor.png", "LEVEL EDITOR"},
        {"UI_Menus/UI_button_Credits.png", "CREDITS"},     {"UI_Menus/UI_button_Quit.png", "QUIT"},
        {"UI_Menus/UI_button_MainMenu.png", "MAIN MENU"},  {"UI_Menus/UI_button_PlayAgain.png", "PLAY AGAIN"},
        {"UI_PauseMenu/UI_pause_resumeGame.png", "RESUME"}, {"UI_PauseMenu/UI_pause_yes.png", "YES"},
        {"UI_PauseMenu/UI_pause_no.png", "NO"},             {"UI_PauseMenu/UI_pause_fullScreen.png", "FULL SCREEN"},
    };
    for (const auto& [file, label] : buttons)
    {
        SCOPED_TRACE(file);
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(DataPath(std::string("ArtAssets/") + file).c_str(), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr);
        // Frame 29 of the 5 x 6 sheet: the fourth cell of the sixth row; the art is drawn 4 times enlarged.
        const int cw = w / 5, ch = h / 6, x0 = 3 * cw, y0 = 5 * ch, scale = 4;
        // One flag per column of the unenlarged art, set when any pixel of that column has the
        // label's colour.
        std::vector<bool> ink(cw / scale, false);
        for (int x = 0; x < cw / scale; ++x)
            for (int y = 0; y < ch / scale; ++y)
            {
                // Takes the top-left pixel of each 4 x 4 block to stand for the whole block, since
                // the art is enlarged by that factor.
                const unsigned char* p = pixels + 4 * ((y0 + y * scale) * w + x0 + x * scale);
                ink[x] = ink[x] || (p[0] > 220 && p[1] > 200 && p[2] > 160 && p[3] > 200); // the label's cream
            }
        stbi_image_free(pixels);
        std::vector<std::pair<int, int>> runs; // [first, last] ink column of each letter
        // A column with ink starts a new run when the one before it has none, and otherwise
        // extends the current run. Ink in columns 1, 2 and 4 gives the runs [1, 2] and [4, 4].
        for (int x = 0; x < static_cast<int>(ink.size()); ++x)
            if (ink[x] && (x == 0 || !ink[x - 1]))
                runs.push_back({x, x});
            else if (ink[x])
                runs.back().second = x;
        std::vector<int> letters; // letters per word
        std::stringstream words(label);
        std::string word;
        // Extraction splits at the blank, so "LEVEL EDITOR" gives 5 and 6, and 11 runs are
        // expected.
        while (words >> word)
            letters.push_back(static_cast<int>(word.size()));
        int total = 0;
        for (int l : letters)
            total += l;
        // Two touching letters give one run too few, a broken letter one too many. The count must
        // match before the runs can be indexed by letter below.
        ASSERT_EQ(static_cast<int>(runs.size()), total) << "letters run together or fall apart in \"" << label << "\"";
        // `at` is the run of the current word's first letter. The minimums start at 1000 so that
        // the first real gap replaces them.
        int at = 0, widest = 0, narrowest = 1000, between = 1000;
        for (size_t wi = 0; wi < letters.size(); ++wi)
        {
            for (int i = 1; i < letters[wi]; ++i)
            {
                // Counts the empty columns between two letters: one that ends at column 10 and a
                // next one that starts at 13 have a gap of 2.
                const int gap = runs[at + i].first - runs[at + i - 1].second - 1;
                widest = std::max(widest, gap);
                narrowest = std::min(narrowest, gap);
            }
            // Moves on to the next word's first run, so `at - 1` is the last letter of the word
            // just measured. After the last word no such run exists, hence the condition below.
            at += letters[wi];
            if (wi + 1 < letters.size())
                between = std::min(between, runs[at].first - runs[at - 1].second - 1);
        }
        // Both extremes are taken over all words of the label, so the words must also agree with
        // each other, within two columns.
        EXPECT_LE(widest - narrowest, 2) << "uneven gaps between the letters of \"" << label << "\"";
        // With a widest letter gap of 2, words must stand at least 4 columns apart. A single word
        // has no such space to measure.
        if (letters.size() > 1)
            EXPECT_GT(between, widest + 1) << "the words of \"" << label << "\" run together";
    }
}
