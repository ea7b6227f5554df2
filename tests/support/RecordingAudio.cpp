/*
 * Stands in for the sound output by writing each backend call into a RecordedAudio that the test
 * holds as well. StartRecordedSound installs a factory whose backends share that record, and
 * StopSound undoes it. The queries recognise a sound by its tag, the first sample of its buffer,
 * so sounds that a test must tell apart need different first samples.
 */
#include "support/RecordingAudio.h"

#include "audio/SoundManager.h"
#include "platform/AudioSystem.h"

uint64_t SoundDigest(const PcmData& pcm)
{
    // FNV-1a over the sample values, the channel count and the rate.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(static_cast<uint64_t>(pcm.channels));
    mix(static_cast<uint64_t>(pcm.sampleRate));
    // The cast to uint16_t prevents sign extension: a sample of -1 is mixed in as 65535, not as 64
    // set bits.
    for (int16_t sample : pcm.samples)
        mix(static_cast<uint16_t>(sample));
    return hash;
}

int RecordedAudio::Count(int16_t tag, VoiceState state) const
{
    int n = 0;
    for (const Voice& v : voices)
    {
        auto it = tags.find(v.buffer);
        // A stopped voice keeps its buffer until it is started again or the buffer is deleted, so
        // asking for Stopped counts finished playbacks.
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
    // The map is ordered by handle, so of several buffers with the same tag the lowest handle
    // wins. Handles start at 1, which leaves 0 to mean none.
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
    // An empty sound gets tag 0, the same as one that begins with a silent sample.
    audio->tags[*buffer] = pcm.samples.empty() ? 0 : pcm.samples[0];
    audio->frames[*buffer] = pcm.frames;
    audio->digests[*buffer] = SoundDigest(pcm);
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
    // Only the tag goes; length, loop points and digest stay, so handles in started can still be
    // looked up after the deletion.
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
    // A reused voice must not inherit the gain of its previous sound.
    v.gain = 1.0f;
    v.state = paused ? VoiceState::Paused : VoiceState::Playing;
    ++audio->starts;
    audio->started.push_back(buffer);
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
    // Resuming must not revive a playback that has already ended.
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
    // Set before Init, so that an Open made during it already sees the flag.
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
