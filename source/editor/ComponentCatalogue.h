#pragma once
#include <memory>
#include <vector>

class GameObject;
class EmitterComponent;
class ParticleEffect;

// The classes the editor can add: one instance of every component class reflection can create,
// held by a scratch object in no list ("ComponentBoy"), sorted by class name in byte order, and
// one instance of every particle-effect class. Nothing of it ever runs, draws or lights.
class ComponentCatalogue
{
public:
    ComponentCatalogue() = default;
    ~ComponentCatalogue();
    ComponentCatalogue(const ComponentCatalogue&) = delete;
    ComponentCatalogue& operator=(const ComponentCatalogue&) = delete;

    void Build();
    GameObject* GetComponentBoy() const { return componentBoy; }
    const std::vector<ParticleEffect*>& GetEffects() const { return effectList; }

private:
    void Release();
    GameObject* componentBoy = nullptr;
    std::vector<ParticleEffect*> effectList;
    std::vector<std::shared_ptr<ParticleEffect>> heldEffects;
};
