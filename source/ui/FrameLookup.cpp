/*
 * Caches object searches and the mouse position, using the input frame number to decide when a
 * stored result is stale. Entries are refreshed in place and stay in the list, so it grows only
 * with distinct pairs of name and search direction.
 */
#include "ui/FrameLookup.h"

#include <vector>

#include "core/GameObjectFactory.h"
#include "core/Input.h"

namespace
{
struct Entry
{
    std::string name;
    bool last = false;
    unsigned frame = 0;
    GameObject* object = nullptr;
};
// Main thread only: buttons and HUD elements update there.
std::vector<Entry> Entries;
}

GameObject* FrameLookup::Find(const std::string& objName, bool last)
{
    const unsigned frame = InputFrameNumber();
    for (Entry& entry : Entries)
    {
        if (entry.name != objName || entry.last != last)
            continue;
        // A null result is cached as well, so a missing object costs one search per frame, not one
        // per caller.
        if (entry.frame != frame)
        {
            entry.object = last ? GameObjectFactory::FindLastObject(objName) : GameObjectFactory::FindObject(objName);
            entry.frame = frame;
        }
        return entry.object;
    }
    Entry entry;
    entry.name = objName;
    entry.last = last;
    entry.frame = frame;
    entry.object = last ? GameObjectFactory::FindLastObject(objName) : GameObjectFactory::FindObject(objName);
    Entries.push_back(entry);
    return entry.object;
}

glm::vec2 FrameLookup::MousePosition()
{
    static unsigned frame = 0;
    // Frame 0 could be a real frame number, so the first read needs its own flag.
    static bool read = false;
    static glm::vec2 position{0.0f, 0.0f};
    const unsigned now = InputFrameNumber();
    if (!read || frame != now)
    {
        position = GetMousePosition();
        frame = now;
        read = true;
    }
    return position;
}
