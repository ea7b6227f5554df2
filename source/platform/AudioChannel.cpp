/*
 * Turns calls on a playback handle into calls on the AudioSystem that issued it. The whole handle
 * is passed along, not just the voice number, because the system compares its serial with the
 * voice's current one to tell a spent handle from a live one. The methods are const since they act
 * on the playback and leave the handle as it is.
 */
#include "platform/AudioChannel.h"

#include "platform/AudioSystem.h"

AudioResult AudioChannel::IsPlaying(bool* playing) const
{
    if (!playing)
        return AudioErrInvalidParam;
    *playing = false;
    // *playing is already false here, so a caller that ignores the error of an empty handle reads
    // "not playing".
    if (!system)
        return AudioErrInvalidHandle;
    *playing = system->ChannelLive(*this);
    return AudioOk;
}

AudioResult AudioChannel::GetPaused(bool* paused) const
{
    if (!paused)
        return AudioErrInvalidParam;
    *paused = false;
    if (!system)
        return AudioErrInvalidHandle;
    return system->ChannelGetPaused(*this, paused);
}

AudioResult AudioChannel::SetPaused(bool paused) const
{
    if (!system)
        return AudioErrInvalidHandle;
    return system->ChannelSetPaused(*this, paused);
}

AudioResult AudioChannel::SetVolume(float volume) const
{
    if (!system)
        return AudioErrInvalidHandle;
    return system->ChannelSetVolume(*this, volume);
}

AudioResult AudioChannel::Stop() const
{
    if (!system)
        return AudioErrInvalidHandle;
    return system->ChannelStop(*this);
}

AudioResult AudioChannel::GetLoopPoints(unsigned* startMs, unsigned* endMs) const
{
    if (!system)
        return AudioErrInvalidHandle;
    return system->ChannelGetLoopPoints(*this, startMs, endMs);
}

AudioResult AudioChannel::SetLoopPoints(unsigned startMs, unsigned endMs) const
{
    if (!system)
        return AudioErrInvalidHandle;
    return system->ChannelSetLoopPoints(*this, startMs, endMs);
}
