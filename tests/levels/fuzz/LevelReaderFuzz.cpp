// libFuzzer target for the level reader: every input is written as a level file and read twice,
// by the synchronous reader and by the preloading thread's reader (run on this thread); each level
// read is then deleted, and the factory's lists emptied, so that every input starts afresh.
// Built and run by tools/fuzz-reader.sh, in a working folder holding the level tests' archetypes
// and art.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/Registration.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "support/FuzzInput.h"

namespace
{
void WaitForPreloads()
{
    // A level's exits start preloads of their own; they end when their file is read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (LiveLoaderThreads() > 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            std::abort();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void FreeEverything()
{
    WaitForPreloads();
    ReleaseAllLevels();
    GameObjectFactory::ReleaseAll();
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::filesystem::create_directories("Levels");
    std::filesystem::create_directories("TraceLogs");
    // Preloading reports on standard output for every level.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    RegisterAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput("Levels/Fuzz.json", data, size);

    try
    {
        delete LoadLevelFromFile("Fuzz");
    }
    catch (const std::runtime_error&)
    {
        // "everything broke": an archetype that cannot be opened; nothing is left behind.
    }
    FreeEverything();

    // The preloading thread's reading half, on this thread; the exits it found start no loads.
    delete ReadLevelForPreload("Fuzz").level;
    FreeEverything();
    return 0;
}
