#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"

// Writes a mono 16-bit WAV file of frames samples at rate; sample(i) gives each value in -1..1.
void WriteWav(const std::string& path, int rate, int64_t frames, const std::function<float(int64_t)>& sample);
// A WAV whose every sample is tag / 32767: the recording backend tells sounds apart by it.
// Returns the stored (backslash) form of its path below the scratch folder.
std::string TaggedWav(const std::string& fileName, int16_t tag, int rate = 8000, int64_t frames = 800);
// The scratch folder below the working folder, made on first use; file names inside it as
// stored data paths use backslashes.
std::string ScratchDir();

// Lines of TraceLogs/sound.log that begin with "FMOD_error:", in order.
std::vector<std::string> SoundErrorLines();

// What the recording backend saw; outlives the backend (the sound system deletes it at
// shutdown), so tests look at it afterwards too.
struct RecordedAudio
{
    struct Voice
    {
        VoiceState state = VoiceState::Stopped;
        uint32_t buffer = 0;
        float gain = 1.0f;
        bool looping = false;
    };
    bool failOpen = false;
    bool open = false;
    std::vector<Voice> voices;
    std::map<uint32_t, int16_t> tags;   // buffer -> first sample
    std::map<uint32_t, int64_t> frames; // buffer -> length
    std::map<uint32_t, std::pair<int64_t, int64_t>> loops;
    int buffersMade = 0;
    int starts = 0;

    // Voices holding the tagged sound in that state.
    int Count(int16_t tag, VoiceState state) const;
    int Live(int16_t tag) const { return Count(tag, VoiceState::Playing) + Count(tag, VoiceState::Paused); }
    std::vector<int> VoicesOf(int16_t tag) const; // live ones, in voice order
    uint32_t BufferOf(int16_t tag) const;
    // Ends the playback on a voice, as the output does when a one-shot sound is over.
    void End(int voice) { voices[static_cast<size_t>(voice)].state = VoiceState::Stopped; }
};

class RecordingBackend : public AudioBackend
{
public:
    explicit RecordingBackend(std::shared_ptr<RecordedAudio> record) : audio(std::move(record)) {}

    AudioResult Open(int voiceCount) override;
    void Close() override;
    AudioResult CreateBuffer(const PcmData& pcm, uint32_t* buffer) override;
    void DeleteBuffer(uint32_t buffer) override;
    AudioResult SetBufferLoop(uint32_t buffer, int64_t startFrame, int64_t endFrame) override;
    AudioResult StartVoice(int voice, uint32_t buffer, bool looping, bool paused) override;
    VoiceState GetVoiceState(int voice) override;
    AudioResult SetVoiceGain(int voice, float gain) override;
    AudioResult SetVoicePaused(int voice, bool paused) override;
    AudioResult StopVoice(int voice) override;

private:
    std::shared_ptr<RecordedAudio> audio;
    uint32_t nextBuffer = 1;
};

// Starts the sound manager over a fresh recording backend and returns what it records.
std::shared_ptr<RecordedAudio> StartRecordedSound(bool failOpen = false);
// Shuts the sound manager down and puts the default output back.
void StopSound();
