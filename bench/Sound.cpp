// Cost of the sound layer per frame and per started sound, with every one of the 32 channels
// busy, on OpenAL Soft's real mixer (its null output unless ALSOFT_DRIVERS says otherwise).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include "audio/SoundManager.h"

namespace
{
constexpr int Loops = 31; // looping sounds that keep 31 channels busy

bool WriteTone(const std::string& path, int seconds)
{
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> data(static_cast<size_t>(seconds) * 22050);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<short>((i % 100) < 50 ? 3000 : -3000);
    sf_writef_short(file, data.data(), static_cast<sf_count_t>(data.size()));
    sf_close(file);
    return true;
}

// 31 looping sounds play; the 32nd channel is what the started sound takes.
void BM_Update(benchmark::State& state)
{
    SoundManager::Play("ShotSFX");
    for (auto _ : state)
        SoundManager::Update();
    SoundManager::Stop("ShotSFX");
}
BENCHMARK(BM_Update);

void BM_StartAndStopSoundWith31Playing(benchmark::State& state)
{
    for (auto _ : state)
    {
        SoundManager::Play("ShotSFX");
        SoundManager::Stop("ShotSFX");
    }
}
BENCHMARK(BM_StartAndStopSoundWith31Playing);

// All 32 channels busy: five playbacks of the effect and 27 loops; the sixth request is dropped
// after asking its five slots.
void BM_DroppedSixthPlayWith32Playing(benchmark::State& state)
{
    for (int i = 27; i < Loops; ++i)
        SoundManager::Stop("Loop" + std::to_string(i));
    for (int i = 0; i < 5; ++i)
        SoundManager::Play("ShotSFX");
    for (auto _ : state)
        SoundManager::Play("ShotSFX");
    SoundManager::Stop("ShotSFX");
    for (int i = 27; i < Loops; ++i)
        SoundManager::Play("Loop" + std::to_string(i));
}
BENCHMARK(BM_DroppedSixthPlayWith32Playing);

void BM_IsPlaying(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SoundManager::IsPlaying("Loop30"));
}
BENCHMARK(BM_IsPlaying);
}

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string tone = "vorine-bench-tone.wav"; // data paths are relative to the working folder
    if (!WriteTone(tone, 60))
        return 1;
    SoundManager::Init();
    for (int i = 0; i < Loops; ++i)
    {
        SoundManager::LoadSound(tone, "Loop" + std::to_string(i), static_cast<int>(SoundType::Music));
        SoundManager::Play("Loop" + std::to_string(i));
    }
    SoundManager::LoadSound(tone, "ShotSFX", static_cast<int>(SoundType::SFX));
    if (!SoundManager::IsPlaying("Loop30"))
    {
        std::fprintf(stderr, "no audio output: set ALSOFT_DRIVERS=null\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SoundManager::Shutdown();
    std::remove(tone.c_str());
    return 0;
}
