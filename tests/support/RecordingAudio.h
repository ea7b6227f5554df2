#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioBackend.h"

// The game's sound output replaced by a recording of what it was asked to play (the audio
// library's back-end seam): the buffers made, the voices started and their states. Voices stay
// in the state they were put in; a test ends a one-shot playback itself (RecordedAudio::End).

// A fingerprint of decoded sound data: the same file always gives the same one, two different
// files practically never.
uint64_t SoundDigest(const PcmData& pcm);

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
    std::map<uint32_t, uint64_t> digests; // buffer -> SoundDigest of its samples
    std::vector<uint32_t> started;        // the buffer of every voice start, in order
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
