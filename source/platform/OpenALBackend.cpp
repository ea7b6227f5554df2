/*
 * Plays sounds through OpenAL: each voice is one source made at Open and kept until Close, and
 * sound data sits in buffers that StartVoice attaches to a source. The attached list records which
 * buffer a voice holds, so that DeleteBuffer and SetBufferLoop can take a buffer off its sources
 * first. Output goes to the default device or, with a positive loopbackRate, to a loopback device
 * whose samples Render hands to the caller. Open has to succeed before the other calls do any
 * work.
 */
#include "platform/OpenALBackend.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace
{
// Looked up at run time by OpenLoopbackDevice, as they belong to an extension, and shared by all
// backend objects.
LPALCLOOPBACKOPENDEVICESOFT LoopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT LoopbackFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT LoopbackRender = nullptr;

AudioResult DriverResult()
{
    // alGetError returns the stored error and clears it, and OpenAL keeps the first error until it
    // is read. Callers therefore clear it before their own calls, so that an older error isn't
    // blamed on them.
    ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return AudioOk;
    if (error == AL_OUT_OF_MEMORY)
        return AudioErrMemory;
    if (error == AL_INVALID_VALUE)
        return AudioErrInvalidParam;
    return AudioErrDriver;
}
}

OpenALBackend::OpenALBackend() = default;

OpenALBackend::OpenALBackend(int rate) : loopbackRate(rate) {}

OpenALBackend::~OpenALBackend()
{
    Close();
}

AudioResult OpenALBackend::Open(int voiceCount)
{
    if (device)
        return AudioOk;
    if (voiceCount <= 0)
        return AudioErrInvalidParam;

    std::vector<ALCint> attributes;
    if (loopbackRate > 0)
    {
        const AudioResult opened = OpenLoopbackDevice(attributes);
        if (opened != AudioOk)
            return opened;
    }
    else
    {
        device = alcOpenDevice(nullptr);
        if (!device)
            return AudioErrNoOutput;
    }
    // Enough mono sources for every voice, whatever the configuration's default.
    attributes.push_back(ALC_MONO_SOURCES);
    attributes.push_back(voiceCount);
    // A zero ends the list. With the default device and 32 voices it reads ALC_MONO_SOURCES, 32,
    // 0.
    attributes.push_back(0);

    context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context))
    {
        if (context)
            alcDestroyContext(context);
        context = nullptr;
        alcCloseDevice(device);
        device = nullptr;
        return AudioErrNoOutput;
    }
    alGetError();
    // Without this extension sounds still play, but SetBufferLoop returns AudioErrUnsupported.
    loopPoints = alIsExtensionPresent("AL_SOFT_loop_points") == AL_TRUE;
    return MakeVoices(voiceCount);
}

AudioResult OpenALBackend::OpenLoopbackDevice(std::vector<ALCint>& attributes)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return AudioErrUnsupported;
    LoopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    LoopbackFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    LoopbackRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!LoopbackOpen || !LoopbackFormatSupported || !LoopbackRender)
        return AudioErrUnsupported;
    device = LoopbackOpen(nullptr);
    if (!device)
        return AudioErrNoOutput;
    if (!LoopbackFormatSupported(device, loopbackRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT))
    {
        alcCloseDevice(device);
        device = nullptr;
        return AudioErrUnsupported;
    }
    // There is no closing zero here, because Open appends the voice count and the end mark. HRTF
    // and the output limiter are switched off, as both can alter the mixed samples.
    attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                  ALC_FREQUENCY, loopbackRate, ALC_HRTF_SOFT, ALC_FALSE,
                  ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE};
    return AudioOk;
}

AudioResult OpenALBackend::MakeVoices(int voiceCount)
{
    sources.assign(static_cast<size_t>(voiceCount), 0);
    alGenSources(voiceCount, sources.data());
    if (alGetError() != AL_NO_ERROR)
    {
        // The sources were not generated, so the list is emptied before Close, which would
        // otherwise stop and delete its entries.
        sources.clear();
        Close();
        return AudioErrNoOutput;
    }
    for (ALuint source : sources)
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE); // a plain 2D sound at the listener
    attached.assign(sources.size(), 0);
    return AudioOk;
}

void OpenALBackend::Close()
{
    if (!device)
        return;
    if (context)
    {
        // The AL calls below act on the current context, so this one is made current first.
        // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
        // holds.
        alcMakeContextCurrent(context);
        if (!sources.empty())
        {
            for (ALuint source : sources)
                alSourceStop(source);
            alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        }
        if (!buffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
    sources.clear();
    attached.clear();
    buffers.clear();
    // With both pointers null a repeated Close, such as the destructor's, returns at once, and
    // Open can start afresh.
    context = nullptr;
    device = nullptr;
}

bool OpenALBackend::ValidVoice(int voice) const
{
    return context && voice >= 0 && voice < static_cast<int>(sources.size());
}

AudioResult OpenALBackend::CreateBuffer(const PcmData& pcm, uint32_t* buffer)
{
    if (!context)
        return AudioErrNotInitialized;
    if (!buffer || pcm.sampleRate <= 0 || pcm.frames <= 0 || (pcm.channels != 1 && pcm.channels != 2))
        return AudioErrInvalidParam;
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (AudioResult r = DriverResult(); r != AudioOk)
        return r;
    const ALenum format = pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)),
                 pcm.sampleRate);
    if (AudioResult r = DriverResult(); r != AudioOk)
    {
        // The id isn't in buffers yet, so Close wouldn't free it.
        alDeleteBuffers(1, &id);
        return r;
    }
    buffers.push_back(id);
    *buffer = id;
    return AudioOk;
}

void OpenALBackend::Detach(int voice)
{
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop must come
    // first.
    alSourceStop(sources[voice]);
    alSourcei(sources[voice], AL_BUFFER, 0);
    attached[voice] = 0;
}

void OpenALBackend::DeleteBuffer(uint32_t buffer)
{
    auto it = std::find(buffers.begin(), buffers.end(), buffer);
    if (!context || it == buffers.end())
        return;
    for (size_t v = 0; v < attached.size(); ++v)
    {
        if (attached[v] == buffer)
            Detach(static_cast<int>(v));
    }
    ALuint id = buffer;
    alDeleteBuffers(1, &id);
    buffers.erase(it);
    alGetError();
}

AudioResult OpenALBackend::SetBufferLoop(uint32_t buffer, int64_t startFrame, int64_t endFrame)
{
    if (!context)
        return AudioErrNotInitialized;
    if (!loopPoints)
        return AudioErrUnsupported;
    if (std::find(buffers.begin(), buffers.end(), buffer) == buffers.end())
        return AudioErrInvalidHandle;

    // OpenAL refuses new loop points on a buffer any source holds, so every holder lets go of it
    // first and takes it back afterwards at the same sample and in the same state.
    struct Holder
    {
        int voice;
        ALint state;
        ALint offset;
        ALint looping;
    };
    std::vector<Holder> holders;
    for (size_t v = 0; v < attached.size(); ++v)
    {
        if (attached[v] != buffer)
            continue;
        // State, offset and looping are read before Detach, because stopping the source loses its
        // position.
        Holder h{static_cast<int>(v), AL_STOPPED, 0, AL_FALSE};
        alGetSourcei(sources[v], AL_SOURCE_STATE, &h.state);
        alGetSourcei(sources[v], AL_SAMPLE_OFFSET, &h.offset);
        alGetSourcei(sources[v], AL_LOOPING, &h.looping);
        holders.push_back(h);
        Detach(h.voice);
    }
    alGetError();
    const ALint range[2] = {static_cast<ALint>(startFrame), static_cast<ALint>(endFrame)};
    alBufferiv(buffer, AL_LOOP_POINTS_SOFT, range);
    // The result is taken now, so that errors from putting the buffer back don't mix into it.
    AudioResult result = DriverResult();

    for (const Holder& h : holders)
    {
        if (h.state != AL_PLAYING && h.state != AL_PAUSED)
            continue; // an ended playback stays ended
        const ALuint source = sources[h.voice];
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, h.looping);
        // On a source that isn't playing, the offset is kept and used by the alSourcePlay that
        // follows.
        alSourcei(source, AL_SAMPLE_OFFSET, h.offset);
        alSourcePlay(source);
        if (h.state == AL_PAUSED)
            alSourcePause(source);
        attached[h.voice] = buffer;
    }
    alGetError();
    return result;
}

AudioResult OpenALBackend::StartVoice(int voice, uint32_t buffer, bool looping, bool paused)
{
    if (!ValidVoice(voice))
        return context ? AudioErrInvalidParam : AudioErrNotInitialized;
    const ALuint source = sources[voice];
    alGetError();
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    // The source is reused, so the volume set for its previous playback has to be put back to 1.
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcePlay(source);
    // Pausing works only on a playing source, so a paused start is a play followed by a pause.
    if (paused)
        alSourcePause(source);
    AudioResult result = DriverResult();
    attached[voice] = result == AudioOk ? buffer : 0;
    return result;
}

VoiceState OpenALBackend::GetVoiceState(int voice)
{
    if (!ValidVoice(voice))
        return VoiceState::Stopped;
    ALint state = AL_STOPPED;
    alGetSourcei(sources[voice], AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return VoiceState::Playing;
    if (state == AL_PAUSED)
        return VoiceState::Paused;
    // AL_INITIAL, the state of a source that was never played, counts as Stopped too.
    return VoiceState::Stopped;
}

AudioResult OpenALBackend::SetVoiceGain(int voice, float gain)
{
    if (!ValidVoice(voice))
        return context ? AudioErrInvalidParam : AudioErrNotInitialized;
    alGetError();
    alSourcef(sources[voice], AL_GAIN, gain);
    return DriverResult();
}

AudioResult OpenALBackend::SetVoicePaused(int voice, bool paused)
{
    if (!ValidVoice(voice))
        return context ? AudioErrInvalidParam : AudioErrNotInitialized;
    const ALuint source = sources[voice];
    ALint state = AL_STOPPED;
    alGetError();
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // alSourcePlay on a playing source starts it over, and on a stopped one it would replay the
    // sound, so only a real change between playing and paused reaches OpenAL.
    if (paused && state == AL_PLAYING)
        alSourcePause(source);
    else if (!paused && state == AL_PAUSED)
        alSourcePlay(source);
    return DriverResult();
}

AudioResult OpenALBackend::StopVoice(int voice)
{
    if (!ValidVoice(voice))
        return context ? AudioErrInvalidParam : AudioErrNotInitialized;
    alGetError();
    alSourceStop(sources[voice]);
    return DriverResult();
}

bool OpenALBackend::Render(float* out, int frames)
{
    // LoopbackRender may have been set by another backend object, so the rate is tested too: a
    // normal device can't be rendered this way. The out array needs room for one float per frame,
    // as the format is mono.
    if (loopbackRate <= 0 || !device || !LoopbackRender || frames < 0)
        return false;
    LoopbackRender(device, out, frames);
    return true;
}
