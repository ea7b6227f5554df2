#pragma once

// Something the engine updates once per frame with the frame time in seconds.
class System
{
public:
    System() = default;
    virtual ~System() = default;
    virtual void Update(float dt) = 0;
};
