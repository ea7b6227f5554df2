/*
 * Passes a clip's release and grouping on to its AudioSystem and works out its length.
 */
#include "platform/AudioClip.h"

#include "platform/AudioSystem.h"

AudioResult AudioClip::Release()
{
    // On success the system deletes this object, so no member may be touched after the call.
    return system->ReleaseClip(this);
}

AudioResult AudioClip::SetSoundGroup(AudioGroup* value)
{
    return system->MoveClipToGroup(this, value);
}

AudioResult AudioClip::GetLength(unsigned* milliseconds) const
{
    if (!milliseconds)
        return AudioErrInvalidParam;
    *milliseconds = static_cast<unsigned>(frames * 1000 / sampleRate);
    return AudioOk;
}
