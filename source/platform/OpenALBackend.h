#pragma once
#include <cstdint>
#include <vector>

#include <AL/alc.h>

#include "platform/AudioBackend.h"

// The audio output through OpenAL Soft: one source per voice, one buffer per sound, loop
// ranges through AL_SOFT_loop_points. The default form plays on the system's default device;
// the loopback form renders into memory on request (ALC_SOFT_loopback) and has no device
// thread, which makes its output exact and repeatable.
class OpenALBackend : public AudioBackend
{
public:
    OpenALBackend();                       // the default output device
    explicit OpenALBackend(int loopbackRate); // a mono float loopback device at that rate
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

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

    // Loopback form only: mixes the next frames into out (mono floats). False otherwise.
    bool Render(float* out, int frames);

private:
    // The steps of Open: the device (a loopback one adds its format to the context's
    // attributes), then one source per voice.
    AudioResult OpenLoopbackDevice(std::vector<ALCint>& attributes);
    AudioResult MakeVoices(int voiceCount);
    bool ValidVoice(int voice) const;
    void Detach(int voice);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int loopbackRate = 0;
    bool loopPoints = false;            // AL_SOFT_loop_points is there
    std::vector<uint32_t> sources;      // one per voice
    std::vector<uint32_t> attached;     // buffer held by each voice, 0 for none
    std::vector<uint32_t> buffers;      // every live buffer
};
