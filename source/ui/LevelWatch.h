#pragma once

// Tells a HUD component that the current level is another one than at the last call, so that it
// drops what it found in the old level (the objects there may be freed with it) and looks again.
class LevelWatch
{
public:
    // True when the current level (or its absence) differs from the one seen at the last call.
    bool Changed();

private:
    unsigned seen = 0; // serial of the level seen last; 0 for none
};
