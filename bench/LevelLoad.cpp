// Loading a 2,000-object level (half with a sprite): read on the main thread against a bare
// RapidJSON parse of the same file (also for 1,000 and 4,000 objects, with the ratios and the
// growth printed at the end), and preloaded on a
// background thread while the main thread keeps running frames over a 2,000-object world.
// Reports the time per object and the main thread's frame times during the preload: the whole
// frame (world update, the frame's share of the image uploads and deferred-sprite flush, which
// sets up the preloaded sprites once their level is complete, at most 1001 per frame) and the
// world update alone, against a frame with no preload running (BM_FrameAlone).
// Then the game's own world from the data folder: the whole-world preload that start-up makes
// (every room, reached from "OrganicZone_A1" through the exits, on the loader threads) against a
// bare RapidJSON parse of the same room files, with the longest main-thread frame meanwhile and
// the number of rooms the racing loader threads read twice. The first of its runs also reads
// every archetype file; the later ones clone the cached prototypes, as later preloads do.
// Its frames are the main thread's preload work alone over the 2,000-object world; the same
// world preload then runs again under the frames the game shows meanwhile (BM_WorldPreloadInPlay):
// the room "OrganicZone_A1" read and made current as a level switch does, updated and drawn at
// 1920 x 1080 through the renderer, the preload's uploads and sprite set-up, and the swap.
#include "BenchWindow.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <rapidjson/document.h>
#include <rapidjson/filereadstream.h>

#include "app/WorldUpdate.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/TextureAtlas.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "core/Locks.h"
#include "app/Registration.h"
#include "levels/TileMap.h"
#include "graphics/MainThread.h"
#include "graphics/Texture.h"
#include "graphics/Tileset.h"
#include "levels/LevelFile.h"

namespace
{
constexpr int ObjectCount = 2000;
const char* const LevelName = "Bench2000";
const int Sizes[] = {1000, 2000, 4000};

std::string SizedLevel(int objects)
{
    return "Bench" + std::to_string(objects);
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void WriteLevel(int objects);

// A scratch data folder with two archetypes (one with a sprite) and the 2,000-object level.
void MakeData()
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/vorine-bench-levels-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0)
        std::abort();
    for (const char* sub : {"Levels", "GameObjectArchetypes", "TraceLogs"})
        fs::create_directories(sub);
    WriteText("GameObjectArchetypes/Crate.json", R"({"name": "Crate", "locked": false, "tile": -1, "Components": [
        {"componentName": "TransformComponent", "name": "Transform", "rotation": 0.0, "scale": [1.0, 1.0],
         "translation": [0.0, 0.0], "Z": 0, "Dynamic Z": true},
        {"componentName": "SpriteComponent", "name": "Sprite", "Current Sprite Path": "ArtAssets/None.png"}]})");
    WriteText("GameObjectArchetypes/Marker.json", R"({"name": "Marker", "locked": false, "tile": -1, "Components": [
        {"componentName": "TransformComponent", "name": "Transform"},
        {"componentName": "InventoryComponent", "name": "Inventory"},
        {"componentName": "PoolComponent", "name": "Health", "max": 5.0, "min": 0.0, "curr": 5.0}]})");
    for (int objects : Sizes)
        WriteLevel(objects);
}

void WriteLevel(int objects)
{
    const std::string name = SizedLevel(objects);
    std::string text = std::string("{\n    \"name\": \"") + name +
                       "\",\n    \"map\": \"ArtAssets/Tiles.png\",\n    \"tiles\": [],\n    \"objects\": [\n";
    for (int i = 0; i < objects; ++i)
    {
        char element[400];
        std::snprintf(element, sizeof element,
                      "        {\"object\": \"%s\", \"objName\": \"Thing%d\", \"locked\": false, \"tile\": -1, "
                      "\"TransformComponent\": {\"rotation\": 0.0, \"scale\": [1.0, 1.0], \"translation\": "
                      "[%d.5, %d.25], \"z\": %d, \"DynamicZ\": false}}%s\n",
                      i % 2 ? "Marker" : "Crate", i, (i % 40) * 48 - 960, (i / 40) * 20 - 500, i % 7,
                      i + 1 < objects ? "," : "");
        text += element;
    }
    text += "    ]\n}";
    WriteText(LevelFilePath(name), text);
}

GLFWwindow* Window = nullptr;

// The window with the OpenGL context, so that the sprites are real: the game's 1920 x 1080, drawn
// into as the game draws (no vertical sync, depth test and blending as the engine sets them) by
// the frames in play.
bool MakeContext()
{
    Window = OpenBenchWindow(1920, 1080, true);
    if (!Window)
        return false;
    SetUpGameDrawing();
    return true;
}

GameObjectFactory* Factory()
{
    static GameObjectFactory* factory = new GameObjectFactory();
    return factory;
}

// The level owns its tile map and the map its tileset: deleting the level frees all three.
void Free(Level* level)
{
    level->Deactivate();
    delete level;
    GameObjectFactory::FlushDeferredDeletes();
}

Level* TakeLoaded()
{
    SpinLockGuard guard(LoadedLevelsLock);
    if (LoadedLevels.empty())
        return nullptr;
    Level* level = LoadedLevels.back();
    LoadedLevels.clear();
    return level;
}

size_t QueuedSprites()
{
    SpinLockGuard guard(DeferredSpritesLock);
    return GameObjectFactory::DeferredSprites.size();
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_LoadSynchronously(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    const std::string name = SizedLevel(objects);
    for (auto _ : state)
    {
        Level* level = LoadLevelFromFile(name);
        state.PauseTiming();
        if (!level || level->GetObjects().size() != static_cast<size_t>(objects))
            state.SkipWithError("level not read");
        if (level)
            Free(level);
        state.ResumeTiming();
    }
    // Seconds per object (printed with an SI prefix: "u" is microseconds).
    state.counters["per_object"] =
        benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Parses a level file as the level reader does (a file read stream with a 1000-byte buffer, the
// default flags) into a document that is then freed; null, or what went wrong.
const char* BareParse(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "no level file";
    char buffer[1000];
    rapidjson::FileReadStream stream(file, buffer, sizeof buffer);
    rapidjson::Document document;
    document.ParseStream(stream);
    std::fclose(file);
    benchmark::DoNotOptimize(document.MemberCount());
    return document.HasParseError() || !document.IsObject() ? "not parsed" : nullptr;
}

// The reference: RapidJSON alone parsing the same file the way the level reader does.
void BM_BareParse(benchmark::State& state)
{
    const std::string path = LevelFilePath(SizedLevel(static_cast<int>(state.range(0))));
    for (auto _ : state)
    {
        const char* problem = BareParse(path);
        if (problem)
        {
            state.SkipWithError(problem);
            break;
        }
    }
}

// Keeps each run's time for the table of ratios printed after the console output; with
// --benchmark_repetitions the fastest repetition of each (the one least disturbed by the rest
// of a busy machine).
class Collect : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // The function's name with its arguments, if any ("BM_BareParse/2000", "BM_WorldPreload"):
            // the names PrintRatios looks up, whatever iteration count or time kind a run has.
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            auto known = times.find(name);
            const double time = run.GetAdjustedRealTime();
            if (known == times.end() || time < known->second)
                times[name] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // milliseconds
};

// The main thread's frames during the world preloads: the median over all runs, the longest of
// the first run (which reads every archetype and image and uploads the images) and the longest
// of the later runs (which clone the cached prototypes, as preloads in play do).
// Where a frame's time went: the world update, the image uploads, the sprite set-up.
struct FrameParts
{
    double update = 0.0;
    double uploads = 0.0;
    double sprites = 0.0;
    double onCpu = 0.0;  // of the whole frame, the time the main thread ran
    double Total() const { return update + uploads + sprites; }
};

struct FrameSpread
{
    double median = 0.0;
    double longestFirst = 0.0;
    double longestLater = 0.0;
    FrameParts partsFirst;
    FrameParts partsLater;
} WorldFrames;

// The game's frames during the same world preload in play: where the longest ones went.
struct GameFrameParts
{
    double update = 0.0;   // the world update and the lights
    double sprites = 0.0;  // the set-up of the handed-over sprites
    double draw = 0.0;     // the renderer's frame, with its share of the image uploads
    double swap = 0.0;     // the rest of the frame's end and the swap
    double onCpu = 0.0;
};

struct GameFrameSpread
{
    double median = 0.0;
    double longestFirst = 0.0;
    double longestLater = 0.0;
    GameFrameParts partsFirst;
    GameFrameParts partsLater;
} PlayFrames;

void PrintRatios(const Collect& collect)
{
    std::printf("\nLevel load against a bare parse of the same file (goal: 2,000 objects within 3x; doubling the\n"
                "objects at most doubles the load)\n");
    std::printf("%8s %12s %12s %8s %8s\n", "objects", "load ms", "parse ms", "ratio", "growth");
    double before = 0.0;
    for (int objects : Sizes)
    {
        const std::string n = "/" + std::to_string(objects);
        auto load = collect.times.find("BM_LoadSynchronously" + n);
        auto parse = collect.times.find("BM_BareParse" + n);
        if (load == collect.times.end() || parse == collect.times.end() || parse->second <= 0)
            continue;
        std::printf("%8d %12.2f %12.2f %7.2fx", objects, load->second, parse->second, load->second / parse->second);
        if (before > 0)
            std::printf(" %7.2fx", load->second / before);
        std::printf("\n");
        before = load->second;
    }
    auto world = collect.times.find("BM_WorldPreload");
    auto parse = collect.times.find("BM_WorldBareParse");
    if (world != collect.times.end() && parse != collect.times.end() && parse->second > 0)
        std::printf("\nThe game's world: preload %.2f ms, bare parse %.2f ms, ratio %.2fx (goal: within 5x)\n",
                    world->second, parse->second, world->second / parse->second);
    if (WorldFrames.median > 0)
        std::printf("Main-thread frames during the world preload: median %.0f us; longest of the first run %.0f us "
                    "(%.2fx the median), of the later runs %.0f us (%.2fx; goal: within 3x)\n",
                    WorldFrames.median * 1e6, WorldFrames.longestFirst * 1e6,
                    WorldFrames.longestFirst / WorldFrames.median, WorldFrames.longestLater * 1e6,
                    WorldFrames.longestLater / WorldFrames.median);
    for (const auto& [which, parts] : {std::pair<const char*, const FrameParts&>{"first run", WorldFrames.partsFirst},
                                       std::pair<const char*, const FrameParts&>{"later runs", WorldFrames.partsLater}})
    {
        if (parts.Total() > 0)
            std::printf("  longest frame of the %s: world update %.0f us, image uploads %.0f us, sprite set-up %.0f us "
                        "(on the CPU %.0f us of it)\n",
                        which, parts.update * 1e6, parts.uploads * 1e6, parts.sprites * 1e6, parts.onCpu * 1e6);
    }
    if (PlayFrames.median > 0)
        std::printf("Game frames during the world preload in play (OrganicZone_A1 drawn at 1920 x 1080): median %.0f us; "
                    "longest of the first run %.0f us (%.2fx the median), of the later runs %.0f us (%.2fx; goal: "
                    "within 3x)\n",
                    PlayFrames.median * 1e6, PlayFrames.longestFirst * 1e6, PlayFrames.longestFirst / PlayFrames.median,
                    PlayFrames.longestLater * 1e6, PlayFrames.longestLater / PlayFrames.median);
    for (const auto& [which, parts] :
         {std::pair<const char*, const GameFrameParts&>{"first run", PlayFrames.partsFirst},
          std::pair<const char*, const GameFrameParts&>{"later runs", PlayFrames.partsLater}})
    {
        if (parts.update + parts.sprites + parts.draw + parts.swap > 0)
            std::printf("  longest game frame of the %s: world update %.0f us, sprite set-up %.0f us, drawing with the "
                        "image uploads %.0f us, swap %.0f us (on the CPU %.0f us of it)\n",
                        which, parts.update * 1e6, parts.sprites * 1e6, parts.draw * 1e6, parts.swap * 1e6,
                        parts.onCpu * 1e6);
    }
}

// One frame's work on the main thread over the 2,000-object world, with no preload running:
// the world update, the share of the preloaded images that a frame uploads (the renderer's) and
// the set-up of the handed-over sprites.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

FrameParts OneFrame()
{
    FrameParts parts;
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    Factory()->Update(1.0f / 144.0f);
    const auto updated = std::chrono::steady_clock::now();
    Texture::UploadPending();
    const auto uploaded = std::chrono::steady_clock::now();
    GameObjectFactory::ProcessDeferredSprites();
    parts.update = Seconds(updated - start);
    parts.uploads = Seconds(uploaded - updated);
    parts.sprites = Seconds(std::chrono::steady_clock::now() - uploaded);
    parts.onCpu = ThreadCpuSeconds() - cpuStart;
    return parts;
}

void BM_FrameAlone(benchmark::State& state)
{
    for (auto _ : state)
        OneFrame();
}

// The preload on its thread against the main thread's frames until the level is there.
void BM_Preload(benchmark::State& state)
{
    double frameTotal = 0.0, frameMax = 0.0, updateMax = 0.0;
    long frames = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        PreloadLevel(LevelName);
        Level* level = nullptr;
        while (!level)
        {
            const auto frameStart = std::chrono::steady_clock::now();
            Factory()->Update(1.0f / 144.0f);
            updateMax = std::max(updateMax, Seconds(std::chrono::steady_clock::now() - frameStart));
            Texture::UploadPending();
            GameObjectFactory::ProcessDeferredSprites();
            const double frame = Seconds(std::chrono::steady_clock::now() - frameStart);
            frameTotal += frame;
            frameMax = std::max(frameMax, frame);
            ++frames;
            const bool ended = LiveLoaderThreads() == 0;
            level = TakeLoaded();
            if (!level && ended)
            {
                state.SkipWithError("preload failed");
                break;
            }
        }
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        // The sprites still queued are handed over before the level goes.
        while (QueuedSprites() > 0)
            GameObjectFactory::ProcessDeferredSprites();
        if (level)
            Free(level);
    }
    state.counters["per_object"] =
        benchmark::Counter(ObjectCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["frames"] = static_cast<double>(frames) / std::max<int64_t>(state.iterations(), 1);
    state.counters["frame_mean_us"] = frames ? frameTotal / frames * 1e6 : 0.0;
    state.counters["frame_max_us"] = frameMax * 1e6;
    // The world update alone: the frame's part that shares locks with the loader.
    state.counters["update_max_us"] = updateMax * 1e6;
}
}

// The game's data folder seen from a scratch folder of its own (the error trace writes there).
std::string WorldFolder()
{
    static std::string folder = [] {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/vorine-bench-world-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        const fs::path data = fs::absolute(VORINE_DATA_DIR);
        for (const char* sub : {"ArtAssets", "Audio", "Source", "Levels", "GameObjectArchetypes"})
            fs::create_directory_symlink(data / sub, fs::path(pattern) / sub);
        fs::create_directories(fs::path(pattern) / "TraceLogs");
        return std::string(pattern);
    }();
    return folder;
}

// The rooms of the three zones, by their files.
std::vector<std::string> WorldRooms()
{
    std::vector<std::string> rooms;
    for (const auto& entry : std::filesystem::directory_iterator(WorldFolder() + "/Levels"))
    {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() == ".json" && name.find("Zone") != std::string::npos)
            rooms.push_back(name);
    }
    return rooms;
}

// Runs body in the world's scratch folder.
template <typename Body>
void InWorld(Body body)
{
    char home[4096];
    if (!getcwd(home, sizeof home) || chdir(WorldFolder().c_str()) != 0)
        std::abort();
    body();
    if (chdir(home) != 0)
        std::abort();
}

// What a world preload read, once every loader thread has ended.
struct WorldRead
{
    size_t objects = 0;
    size_t twice = 0;  // rooms read by two racing threads
    bool everyRoom = false;
};

// Ends a world preload: its levels leave the list and go, once the sprites still queued are set
// up while the queue shrinks (those of objects still marked deferred leave with their level) and
// the images still waiting for their upload are up: the later runs stand for the game's later
// preloads, which find every image up (the first run's images went on uploading through the
// later runs' frames before).
WorldRead EndWorldPreload(size_t rooms)
{
    std::vector<Level*> levels;
    {
        SpinLockGuard guard(LoadedLevelsLock);
        levels = LoadedLevels;
        LoadedLevels.clear();
    }
    WorldRead read;
    std::set<std::string> names;
    for (Level* level : levels)
    {
        names.insert(level->GetName());
        read.objects += level->GetObjects().size();
    }
    read.everyRoom = names.size() == rooms;
    read.twice = levels.size() - names.size();
    for (size_t left = QueuedSprites(), before = left + 1; left > 0 && left < before; left = QueuedSprites())
    {
        before = left;
        GameObjectFactory::ProcessDeferredSprites();
    }
    Texture::FinishPendingUploads();
    for (Level* level : levels)
        Free(level);
    AncientZoneH4Preloaded = false;
    return read;
}

void CountWorldRead(benchmark::State& state, const WorldRead& read, double frameMax, std::vector<double>& frames,
                    double& median)
{
    state.counters["objects"] = static_cast<double>(read.objects);
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(read.objects),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    state.counters["read_twice"] = static_cast<double>(read.twice);
    state.counters["frame_max_us"] = frameMax * 1e6;
    if (!frames.empty())
    {
        std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
        median = frames[frames.size() / 2];
        state.counters["frame_median_us"] = median * 1e6;
    }
}

// Frames run before each world preload.
constexpr int SettlingFrames = 10;

// The world preloads of a series, one per iteration, with frames (frame() does one and returns
// where its time went) until every loader thread has ended; spread keeps the median and the
// longest frames of the first run and of the later ones (run counts the runs).
template <typename Spread, typename Frame>
void RunWorldPreloads(benchmark::State& state, Spread& spread, int& run, Frame frame)
{
    double frameMax = 0.0;
    std::vector<double> frames;
    WorldRead read;
    const size_t rooms = WorldRooms().size();
    for (auto _ : state)
    {
        // The game's frames run on between one preload and the next: a few run here unmeasured,
        // so that the first frames measured do not pay for the caches that freeing the run before
        // (or the series before) left cold. Right after it, the frame updated its 2,000 objects in
        // about 300 us against 50, and took some four frames to come back.
        for (int settle = 0; settle < SettlingFrames; ++settle)
            frame();
        const auto start = std::chrono::steady_clock::now();
        PreloadLevel("OrganicZone_A1");
        for (;;)
        {
            const auto frameStart = std::chrono::steady_clock::now();
            const auto parts = frame();
            frames.push_back(Seconds(std::chrono::steady_clock::now() - frameStart));
            frameMax = std::max(frameMax, frames.back());
            double& longest = run == 0 ? spread.longestFirst : spread.longestLater;
            if (frames.back() > longest)
            {
                longest = frames.back();
                (run == 0 ? spread.partsFirst : spread.partsLater) = parts;
            }
            // (The levels stay listed until every thread has ended: a thread preloads the exits
            // of its level only when they are not listed yet.)
            if (LiveLoaderThreads() == 0)
                break;
        }
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        read = EndWorldPreload(rooms);
        if (!read.everyRoom)
            state.SkipWithError("not every room was preloaded");
        ++run;
    }
    CountWorldRead(state, read, frameMax, frames, spread.median);
}

void BM_WorldPreload(benchmark::State& state)
{
    int run = 0;
    InWorld([&] { RunWorldPreloads(state, WorldFrames, run, OneFrame); });
}

// The room played while the world preloads, with what the game's frame runs over it.
struct PlayedRoom
{
    WorldUpdate world;
    LightManager* lights = nullptr;
    GraphicsEngine* renderer = nullptr;
    Camera view;
};

// Made once, in the world's folder: the bench's 2,000-object level leaves the world (for good:
// only the bare parse runs after this), the images and sheets the series before uploaded are
// forgotten, so that the first run stands for the game's first preload at start-up, which
// decodes and uploads every image of the world, and the room is read and made current as a level
// switch does, with the game's fade (faded in) and cursor; a few frames settle its images and
// layers. Null when the room cannot be had.
PlayedRoom* Room(benchmark::State& state)
{
    static PlayedRoom* room = nullptr;
    if (room)
        return room;
    if (CurrentLevel)
    {
        CurrentLevel->Deactivate();
        CurrentLevel = nullptr;
    }
    ReleaseAtlasCache();
    ReleaseTextureCache();
    room = new PlayedRoom();
    room->lights = new LightManager();
    room->renderer = new GraphicsEngine();
    GraphicsEngine::ResetProjection();
    GameObjectFactory::CreateObject("Fade");
    GameObjectFactory::CreateObject("Cursor");
    InputUpdate();
    try
    {
        LoadLevelNow("OrganicZone_A1");
    }
    catch (const std::exception& error)
    {
        state.SkipWithError(error.what());
        return nullptr;
    }
    AddSpawnedObjectsToCurrentLevel();
    return room;
}

// One frame as the game's main loop runs it, without the frame cap: the systems that draw the
// room (the lights, the world update, the renderer with its share of the image uploads), the
// deferred-sprite set-up, the camera, the objects' deletion, the end of the input frame and the
// swap.
GameFrameParts PlayFrame(PlayedRoom& room)
{
    const float dt = 1.0f / 144.0f;
    GameFrameParts parts;
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    room.lights->Update(dt);
    room.world.Update(dt);
    const auto updated = std::chrono::steady_clock::now();
    room.renderer->Update(dt);
    const auto drawn = std::chrono::steady_clock::now();
    GameObjectFactory::ProcessDeferredSprites();
    const auto prepared = std::chrono::steady_clock::now();
    room.view.Update();
    PurgeDestroyedObjects();
    GameObjectFactory::DestroyMarkedObjects();
    InputUpdate();
    glfwSwapBuffers(Window);
    glfwPollEvents();
    parts.update = Seconds(updated - start);
    parts.draw = Seconds(drawn - updated);
    parts.sprites = Seconds(prepared - drawn);
    parts.swap = Seconds(std::chrono::steady_clock::now() - prepared);
    parts.onCpu = ThreadCpuSeconds() - cpuStart;
    return parts;
}

// The world preload again, under the frames the game shows meanwhile: the first run (of all the
// repetitions) uploads every image, the later ones find them up.
void BM_WorldPreloadInPlay(benchmark::State& state)
{
    static int run = 0;
    InWorld([&] {
        PlayedRoom* room = Room(state);
        if (!room)
            return;
        for (int i = 0; i < 3; ++i)
            PlayFrame(*room);
        RunWorldPreloads(state, PlayFrames, run, [room] { return PlayFrame(*room); });
    });
}

// The same room files, each parsed once by RapidJSON alone as the level reader parses them, on a
// machine the loading threads have left: a parse sharing the cores with the reading of an earlier
// benchmark's levels ran twice as long and flattered the world preload's ratio.
void BM_WorldBareParse(benchmark::State& state)
{
    for (int waited = 0; LiveLoaderThreads() > 0 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    InWorld([&] {
        const std::vector<std::string> rooms = WorldRooms();
        for (auto _ : state)
        {
            for (const std::string& room : rooms)
            {
                if (const char* problem = BareParse(LevelFilePath(room)))
                {
                    state.SkipWithError(problem);
                    return;
                }
            }
        }
    });
}

BENCHMARK(BM_LoadSynchronously)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Preload)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WorldBareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldPreload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_WorldPreloadInPlay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    RegisterAllTypes();
    if (!MakeContext())
    {
        std::fprintf(stderr, "no OpenGL context (run under xvfb-run)\n");
        return 1;
    }
    MakeData();
    Factory();
    // The prototypes are read once, outside the measurements; the first copy stays as the
    // current level, so that every frame walks 2,000 world objects.
    CurrentLevel = LoadLevelFromFile(LevelName);
    if (!CurrentLevel)
        return 1;
    benchmark::Initialize(&argc, argv);
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    PrintRatios(collect);
    WaitForLoaderThreads(std::chrono::seconds(10));
    return 0;
}
