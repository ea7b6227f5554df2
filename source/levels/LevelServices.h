#pragma once
#include <string>
#include <vector>

class Component;
class GameObject;

// What the level code needs of component classes that live in other parts of the game and that
// it knows only by class name. Each service is set by the code of the class that provides it
// (its Register function is a good place); while one is unset, the level code treats every
// object as if it had no such component.
struct LevelServices
{
    // "EmitterComponent" and "ObjectEmitterComponent": the objects that show the emitter's
    // particles, in pool order.
    static std::vector<GameObject*> (*EmitterParticles)(Component* emitter);
    // The same two classes: marks the particle objects as owned by a level, so that the
    // emitter's destructor leaves them alone (the level deletes them itself).
    static void (*SetParticlesOwnedByLevel)(Component* emitter);
    // "BraiserBehaviorComponent": switches off the fire objects of a brazier that is neither lit
    // nor fired.
    static void (*ResetBrazier)(Component* brazier);
    // "EnemyBehaviorComponent" or "EnemyDashBehaviorComponent": the enemy has died.
    static bool (*IsEnemyDead)(Component* enemy);
    // The object belongs to one of the engine's effect pools (an explosion a level lists only
    // while it lasts): a level that is left or deleted hands it back to its pool, never frees it.
    static bool (*IsPooledObject)(const GameObject* object);
    // "FadeBehaviorComponent": starts the screen's fade-out with that step of alpha per update.
    static void (*StartFadeOut)(Component* fade, float step);
    // The same class: the fade has finished (neither raising nor lowering its alpha).
    static bool (*IsFadeIdle)(Component* fade);

    // Whether the component is one of the two emitters whose particle objects a level holds.
    static bool IsEmitter(const Component* component);
    // EmitterParticles of an emitter; empty for another component or while the service is unset.
    static std::vector<GameObject*> ParticlesOf(Component* emitter);
    // Every particle object of the emitters of these objects.
    static std::vector<GameObject*> ParticlesOfAll(const std::vector<GameObject*>& objects);

    // What the emitters call when they rebuilt a pool (installed by the program's start-up next
    // to the emitter services): the level that lists an old object, or else the owner, drops the
    // old objects and takes the fresh ones.
    static void ReplacePoolObjects(const GameObject* owner, const std::vector<GameObject*>& old,
                                   const std::vector<GameObject*>& fresh);
};
