#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "particles/Particle.h"

class Component;
class GameObject;

// What both emitters ("EmitterComponent" and "ObjectEmitterComponent") share of their pools.
namespace ParticlePools
{
// True for the two emitter classes.
bool IsEmitterClass(const std::string& className);
// The objects that show an emitter's particles, in pool order (empty slots left out); empty for
// any other component.
std::vector<GameObject*> ObjectsOf(Component* emitter);

// Frees the old pool's objects by pointer at the end of the frame and tells the level code
// (the PoolReplacement service).
void ReplaceObjects(const GameObject* owner, const std::vector<GameObject*>& old,
                    const std::vector<GameObject*>& fresh);

// What an emitter's destructor does with its pool: every particle object still in the world list
// is marked for destruction (deleted at the end of the frame). Objects no longer listed were
// freed already (the world being torn down at exit frees them in list order, particles before
// their emitter) or belong to the level that took them out of the world, which frees them with
// their emitter's object; so they are not touched.
void MarkListedObjectsForDestroy(const std::vector<GameObject*>& objects);

// The largest pool an emitter accepts.
constexpr int MaxPoolSize = 10000;
// Whether a pool of count particles is accepted (0 to MaxPoolSize); a refused count is reported
// with the owner's archetype and the size the pool keeps.
bool AcceptPoolSize(int count, int current, const GameObject* owner);

// The particle an emission takes, by the emitters' rule: before the cursor is placed the pool is
// searched from the start for an idle particle (none: null); once placed the cursor is taken
// whatever the particle under it is doing, and past the end it goes back to the first particle
// only when that one is idle (else null, the cursor staying put). The cursor moves on past the
// particle returned; an empty slot is returned too (the caller emits nothing with it).
Particle* TakeNext(std::vector<Particle>& pool, std::size_t& cursor, bool& cursorReady);

// Rebuilds a pool of count records of the archetype (each object set inactive), built deferred
// when the owner is, and frees the old objects as ReplaceObjects does.
void RebuildPool(std::vector<Particle>& pool, int count, float lifetime, float speed, const std::string& archetype,
                 float startSize, float endSize, const GameObject* owner);

// Whether an archetype file of that name exists (a name that is no valid archetype name does
// not).
bool ArchetypeExists(const std::string& name);
}
