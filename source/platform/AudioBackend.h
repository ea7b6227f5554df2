#pragma once
#include <cstdint>
#include <vector>

#include "platform/AudioResult.h"

// Decoded sound data: interleaved 16-bit samples.
struct PcmData
{
    std::vector<int16_t> samples;
    int channels = 0;    // 1 or 2
    int sampleRate = 0;  // frames per second
    int64_t frames = 0;  // samples.size() / channels
};

enum class VoiceState
{
    Stopped, // never started, ended or stopped
    Playing,
    Paused,
};

// The device side of the audio layer: buffers of decoded samples and a fixed set of voices
// (numbered 0 .. voiceCount - 1) that play them. AudioSystem does the bookkeeping (handles,
// channel choice, sounds, groups); a backend only talks to the output. The game uses
// OpenALBackend; tests put a recording backend in its place.
class AudioBackend
{
public:
    virtual ~AudioBackend();

    // Opens the output and makes voiceCount voices. A failure leaves the backend closed.
    virtual AudioResult Open(int voiceCount) = 0;
    // Stops every voice, frees every buffer and closes the output.
    virtual void Close() = 0;

    virtual AudioResult CreateBuffer(const PcmData& pcm, uint32_t* buffer) = 0;
    // Stops and detaches every voice still holding the buffer, then frees it.
    virtual void DeleteBuffer(uint32_t buffer) = 0;
    // Loop range of a buffer in frames, start < end <= frames. Voices that hold the buffer are
    // detached while the range changes and then go on from where they were.
    virtual AudioResult SetBufferLoop(uint32_t buffer, int64_t startFrame, int64_t endFrame) = 0;

    // Starts the buffer on the voice from its beginning at gain 1 (whatever the voice played
    // before is cut off). A looping voice wraps from the buffer's loop end to its loop start.
    virtual AudioResult StartVoice(int voice, uint32_t buffer, bool looping, bool paused) = 0;
    virtual VoiceState GetVoiceState(int voice) = 0;
    virtual AudioResult SetVoiceGain(int voice, float gain) = 0;
    virtual AudioResult SetVoicePaused(int voice, bool paused) = 0;
    virtual AudioResult StopVoice(int voice) = 0;
};
