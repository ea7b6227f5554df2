#pragma once
#include <vector>

#include "core/Services.h"

class GameObject;

// What the collision systems need of the level code: the objects that collide (the current
// level's list, null when no level is current) and whether a level switch is pending (the
// passes are skipped then).
class CollisionWorld : public Service
{
public:
    static constexpr const char* ServiceName = "CollisionWorld";
    virtual std::vector<GameObject*>* Objects() = 0;
    virtual bool SwitchPending() = 0;
};

// The services the physics asks for.
std::vector<ServiceNeed> PhysicsServiceNeeds();
