#pragma once
#include <string>

#include <glm/glm.hpp>

class GameObject;

// The mouse position and the world objects that every button and HUD element looks up by name each frame ("CameraMain",
// "Cursor", "GunGem"), searched once per input frame and shared by all of them. Objects are freed
// only at the end of a frame, so an object found earlier in the frame is still there; one that
// appears later in the frame is found in the next.
class FrameLookup
{
public:
    // The first world object of that name (the last one when last is set), as found in this
    // input frame; null when there is none.
    static GameObject* Find(const std::string& objName, bool last = false);
    // GetMousePosition, read once per input frame: asking the window system for the pointer is
    // a round trip to the display server, too slow to make once per button.
    static glm::vec2 MousePosition();
};
