#include "SoundTestSupport.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "core/TraceLog.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdlib>

// Every test process (ctest starts one per test case, several at once) truncates the trace
// files in TraceLogs/ below its working folder when it starts. Each process of this binary
// moves into a fresh folder of its own before any trace channel opens (a constructor priority
// runs ahead of every ordinary static initialiser), so the sound log it reads is its own. The
// folder goes when the process ends.
namespace
{
char WorkFolder[] = "/tmp/vorine-audio-XXXXXX";

void RemoveWorkFolder()
{
    nftw(
        WorkFolder,
        [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}
}

__attribute__((constructor(101))) static void UseOwnWorkingFolder()
{
    if (!::mkdtemp(WorkFolder) || ::chdir(WorkFolder) != 0)
        return;
    ::mkdir("TraceLogs", 0755);
    std::atexit(RemoveWorkFolder);
}

void WriteWav(const std::string& path, int rate, int64_t frames, const std::function<float(int64_t)>& sample)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    std::vector<short> data(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        data[static_cast<size_t>(i)] = static_cast<short>(sample(i) * 32767.0f);
    sf_writef_short(file, data.data(), frames);
    sf_close(file);
}

std::string ScratchDir()
{
    ::mkdir("AudioScratch", 0755);
    return "AudioScratch";
}

std::string TaggedWav(const std::string& fileName, int16_t tag, int rate, int64_t frames)
{
    const std::string dir = ScratchDir();
    WriteWav(dir + "/" + fileName, rate, frames, [tag](int64_t) { return tag / 32767.0f; });
    return dir + "\\" + fileName;
}

std::vector<std::string> SoundErrorLines()
{
    EXPECT_TRUE(SoundTrace.IsOpen()) << "TraceLogs/sound.log could not be opened";
    SoundTrace.Flush();
    std::ifstream file(SoundTrace.GetPath());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.rfind("FMOD_error:", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}
