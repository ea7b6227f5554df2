#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Services.h"
#include "particles/ParticleServices.h"

class Component;
class GameObject;

// What a switch carries from the leaving level to the arriving one (the player's state): the
// carry runs before anything changes and copies the state out; the function it returns gives it
// to the arrived level with the entry side (it may throw: the switch reports it). Empty when
// there is nothing to carry.
using CarriedRestore = std::function<void(int entryDirection)>;
class SwitchCarry : public Service
{
public:
    static constexpr const char* ServiceName = "SwitchCarry";
    virtual CarriedRestore Carry() = 0;
};

// The object belongs to one of the engine's effect pools (an explosion a level lists only while
// it lasts): a level that is left or deleted hands it back to its pool, never frees it.
class PooledObjects : public Service
{
public:
    static constexpr const char* ServiceName = "PooledObjects";
    virtual bool IsPooled(const GameObject* object) = 0;
};

// What the emitters ask of the levels when they rebuilt a pool: the level that lists an old
// object, or else the owner, drops the old objects and takes the fresh ones.
class LevelPoolReplacement : public PoolReplacement
{
public:
    void PoolReplaced(const GameObject* owner, const std::vector<GameObject*>& old,
                      const std::vector<GameObject*>& fresh) override;
};

// The services the level code asks for.
std::vector<ServiceNeed> LevelServiceNeeds();

// The level code's view of the particle objects of components (Component::ParticleObjects).
struct LevelServices
{
    // Whether the component keeps particle objects a level holds (the two emitters).
    static bool IsEmitter(const Component* component);
    // The particle objects of an emitter; empty for another component.
    static std::vector<GameObject*> ParticlesOf(Component* emitter);
    // Every particle object of the emitters of these objects.
    static std::vector<GameObject*> ParticlesOfAll(const std::vector<GameObject*>& objects);
};
