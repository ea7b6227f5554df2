#pragma once
#include <glm/glm.hpp>

class Component;
class GameObject;

// The behaviours' use of particle emitters, found on their objects by instance name ("Basic",
// "HealParticles", ...). A null emitter does nothing.
// One particle in that direction; the particle's object, or null when the emitter has no free one.
GameObject* EmitParticle(Component* emitter, glm::vec2 direction);
// Every particle of the emitter back into its pool.
void DeactivateEmitterParticles(Component* emitter);
// The object's component of that instance name when it is an emitter, else null.
Component* FindEmitter(GameObject* object, const char* instanceName);
