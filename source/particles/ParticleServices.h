#pragma once
#include <vector>

#include "core/Services.h"

class GameObject;

// What the emitters need of the level code: the pool of an emitter on owner was rebuilt; its old
// objects (already out of the world list and handed to the end-of-frame deletion) leave the level
// that lists them (or lists owner), which takes the fresh ones instead. Never called on a
// level-loading thread (the pools of a level being built join it once it is read).
class PoolReplacement : public Service
{
public:
    static constexpr const char* ServiceName = "PoolReplacement";
    virtual void PoolReplaced(const GameObject* owner, const std::vector<GameObject*>& old,
                              const std::vector<GameObject*>& fresh) = 0;
};

// The services the particles ask for.
std::vector<ServiceNeed> ParticleServiceNeeds();
