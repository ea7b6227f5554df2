/*
 * Hands a group's release to its AudioSystem, which deletes the group.
 */
#include "platform/AudioGroup.h"

#include "platform/AudioSystem.h"

AudioResult AudioGroup::Release()
{
    return system->ReleaseGroup(this);
}
