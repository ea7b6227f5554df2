#pragma once
#include <string>
#include <vector>

#include <rttr/registration>
#include <rttr/type>

#include "core/GameObject.h"

// Base of every piece of behaviour or data an object carries. A component knows its class name
// (the name its class is registered under for reflection), a short instance name unique within
// its object when it is built, its object, and the sibling classes it cannot work without.
struct ComponentMakers;

class Component
{
public:
    Component(GameObject* parent, std::string componentName);
    Component(const Component& other) = default;
    // Takes only the two names of other.
    Component& operator=(const Component& other);
    virtual ~Component() = default;

    virtual void Update(float dt) {}
    virtual void Init() {}
    virtual void ShowEditor() {}
    virtual void AddDependencies() {}

    // Life hooks: a component that keeps itself in a list outside its object (the sprite list,
    // the light list) answers them; the others ignore them.
    // The object was switched on (true) or off (false).
    virtual void OnObjectActiveChanged(bool active) {}
    // The object was filed as a prototype: it is a template, never drawn or lit.
    virtual void OnObjectBecamePrototype() {}
    // Set-up that a component built on a loading thread left to the main thread (the factory's
    // deferred queue calls it once the object's level is complete).
    virtual void FinishOnMainThread() {}

    // Class hooks: what lower parts of the engine ask of a component without knowing its class.
    // The component still updates while its object is paused (the transform, the sprite, the
    // light, the button, the particle emitter: what a paused screen keeps showing).
    virtual bool UpdatesWhilePaused() const { return false; }
    // Text properties of the component are read from archetype files (a button's texts are
    // action names, read through their own form only).
    virtual bool ReadsTextFromFiles() const { return true; }
    // The component makes its object the player, to whom the collision pass's dodge checks apply.
    virtual bool MarksPlayer() const { return false; }
    // The component is a dodge roll (the first one of an object counts), and whether it is
    // dodging now.
    virtual bool IsDodgeRoll() const { return false; }
    virtual bool IsDodging() const { return false; }
    // Objects the component keeps of its own to show its particles (both emitters' pools), in
    // pool order with empty slots left out: the level that lists the component's object holds
    // them with it.
    virtual bool KeepsParticleObjects() const { return false; }
    virtual std::vector<GameObject*> ParticleObjects() { return {}; }
    // Those objects now belong to a level, which deletes them itself: the component's destructor
    // leaves them alone.
    virtual void HandParticleObjectsToLevel() {}
    // The object's level was entered again (a brazier that is neither lit nor fired puts its
    // fire objects out).
    virtual void OnLevelEntered() {}
    // The component's object is beaten (a dead enemy): a level that is left deletes it rather
    // than keep it for the next visit.
    virtual bool IsDefeated() const { return false; }

    const std::string& GetComponentName() const { return componentName; }
    std::string GetName() const { return name; }
    // Whether the instance name is value, without copying the name.
    bool IsNamed(std::string_view value) const { return name == value; }
    void SetName(std::string value) { name = std::move(value); }
    GameObject* GetParent() const { return parent; }
    // Whether this is the first component of its class name in its object (the one that
    // lookups by class name find).
    bool IsFirstOfItsClass() const { return parent && parent->GetComponent(componentName) == this; }

    void AddDependency(std::string className);
    std::vector<std::string>& GetDependencyNames() { return dependencyNames; }
    void LinkDependency(Component* sibling);
    Component* GetDependency(std::string_view className) const;
    Component* GetDependencyByName(std::string_view instanceName) const;
    std::vector<Component*>& GetDependencies() { return dependencies; }

    std::string componentName;

    // The makers of this component's class when it was made through them (see ComponentMakers):
    // its copies are then made without looking the class name up again.
    const ComponentMakers* makers = nullptr;

    RTTR_ENABLE()

protected:
    std::string name;
    GameObject* parent = nullptr;
    std::vector<Component*> dependencies;
    std::vector<std::string> dependencyNames;
};

// Base of every component that reacts to contacts.
class BehaviorComponent : public Component
{
public:
    BehaviorComponent(GameObject* parent, std::string componentName);
    BehaviorComponent(const BehaviorComponent& other) = default;
    virtual void OnCollision(GameObject* other) = 0;

    RTTR_ENABLE(Component)
};

void RegisterComponent();

// The object's first component whose class also derives from I (an interface that a lower folder
// declares and a component class of an upper one implements); null when none does.
template <class I> I* FindComponentAs(const GameObject* object)
{
    if (!object)
        return nullptr;
    for (Component* c : object->GetComponents())
    {
        if (auto* found = dynamic_cast<I*>(c))
            return found;
    }
    return nullptr;
}

// Creates the component class registered under className with the parent constructor.
// Null when no such class is registered or the result is not a component.
Component* CreateComponentByName(const std::string& className, GameObject* parent);
// Creates a copy of prototype for a new parent through its class's clone constructor.
Component* CloneComponentByName(const std::string& className, Component* prototype, GameObject* parent);
// The same for the class named by the prototype's componentName.
Component* CloneComponent(Component* prototype, GameObject* parent);

// A component class's two constructors as plain functions, kept under its class name beside
// its reflection data. Objects are cloned by the thousand when a level loads: the factory calls
// these directly instead of going through the reflection library's generic creation, which
// packs and checks the arguments and converts the result for every component. A class without
// them (registered through rttr alone) is still created through reflection.
struct ComponentMakers
{
    Component* (*create)(GameObject* parent) = nullptr;
    Component* (*clone)(Component* prototype, GameObject* parent) = nullptr;
};
// Registration runs at start-up, before any loading thread; a repeated registration with the
// same makers changes nothing.
void AddComponentMakers(const std::string& className, ComponentMakers makers);
// The makers registered under className, or null.
const ComponentMakers* FindComponentMakers(const std::string& className);

// Starts the reflection registration of a component class (as rttr::registration::class_) and
// keeps its two constructors under the same name.
template <class T> rttr::registration::class_<T> ComponentClass(rttr::string_view name)
{
    ComponentMakers makers;
    makers.create = [](GameObject* parent) -> Component* { return new T(parent); };
    makers.clone = [](Component* prototype, GameObject* parent) -> Component* { return new T(prototype, parent); };
    AddComponentMakers(std::string(name.data(), name.size()), makers);
    return rttr::registration::class_<T>(name);
}
