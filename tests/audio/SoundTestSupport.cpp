#include "SoundTestSupport.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "audio/SoundManager.h"
#include "core/TraceLog.h"
#include "platform/AudioSystem.h"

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

int RecordedAudio::Count(int16_t tag, VoiceState state) const
{
    int n = 0;
    for (const Voice& v : voices)
    {
        auto it = tags.find(v.buffer);
        if (v.state == state && v.buffer != 0 && it != tags.end() && it->second == tag)
            ++n;
    }
    return n;
}

std::vector<int> RecordedAudio::VoicesOf(int16_t tag) const
{
    std::vector<int> out;
    for (size_t i = 0; i < voices.size(); ++i)
    {
        const Voice& v = voices[i];
        auto it = tags.find(v.buffer);
        if (v.state != VoiceState::Stopped && it != tags.end() && it->second == tag)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

uint32_t RecordedAudio::BufferOf(int16_t tag) const
{
    for (const auto& entry : tags)
    {
        if (entry.second == tag)
            return entry.first;
    }
    return 0;
}

AudioResult RecordingBackend::Open(int voiceCount)
{
    if (audio->failOpen)
        return AudioErrNoOutput;
    audio->open = true;
    audio->voices.assign(static_cast<size_t>(voiceCount), RecordedAudio::Voice{});
    return AudioOk;
}

void RecordingBackend::Close()
{
    audio->open = false;
    for (auto& v : audio->voices)
        v.state = VoiceState::Stopped;
}

AudioResult RecordingBackend::CreateBuffer(const PcmData& pcm, uint32_t* buffer)
{
    *buffer = nextBuffer++;
    audio->tags[*buffer] = pcm.samples.empty() ? 0 : pcm.samples[0];
    audio->frames[*buffer] = pcm.frames;
    ++audio->buffersMade;
    return AudioOk;
}

void RecordingBackend::DeleteBuffer(uint32_t buffer)
{
    for (auto& v : audio->voices)
    {
        if (v.buffer == buffer)
            v = RecordedAudio::Voice{};
    }
    audio->tags.erase(buffer);
}

AudioResult RecordingBackend::SetBufferLoop(uint32_t buffer, int64_t startFrame, int64_t endFrame)
{
    audio->loops[buffer] = {startFrame, endFrame};
    return AudioOk;
}

AudioResult RecordingBackend::StartVoice(int voice, uint32_t buffer, bool looping, bool paused)
{
    auto& v = audio->voices.at(static_cast<size_t>(voice));
    v.buffer = buffer;
    v.looping = looping;
    v.gain = 1.0f;
    v.state = paused ? VoiceState::Paused : VoiceState::Playing;
    ++audio->starts;
    return AudioOk;
}

VoiceState RecordingBackend::GetVoiceState(int voice)
{
    return audio->voices.at(static_cast<size_t>(voice)).state;
}

AudioResult RecordingBackend::SetVoiceGain(int voice, float gain)
{
    audio->voices.at(static_cast<size_t>(voice)).gain = gain;
    return AudioOk;
}

AudioResult RecordingBackend::SetVoicePaused(int voice, bool paused)
{
    auto& v = audio->voices.at(static_cast<size_t>(voice));
    if (v.state != VoiceState::Stopped)
        v.state = paused ? VoiceState::Paused : VoiceState::Playing;
    return AudioOk;
}

AudioResult RecordingBackend::StopVoice(int voice)
{
    audio->voices.at(static_cast<size_t>(voice)).state = VoiceState::Stopped;
    return AudioOk;
}

std::shared_ptr<RecordedAudio> StartRecordedSound(bool failOpen)
{
    SoundManager::Shutdown();
    auto record = std::make_shared<RecordedAudio>();
    record->failOpen = failOpen;
    AudioSystem::SetBackendFactory([record] { return std::make_unique<RecordingBackend>(record); });
    SoundManager::Init();
    return record;
}

void StopSound()
{
    SoundManager::Shutdown();
    AudioSystem::SetBackendFactory(nullptr);
}
