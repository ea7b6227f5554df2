#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Component;

// The entity of the game: a named, ordered list of components with a handful of flags.
// Everything an object does, its components do.
class GameObject
{
public:
    GameObject(std::string name, std::string stateName, bool uniqueName);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // The four ways of copying a prototype. None builds the update list or runs Init.
    static GameObject* CloneUnique(const GameObject* prototype);
    static GameObject* CloneUniqueDeferred(const GameObject* prototype);
    static GameObject* CloneSameName(const GameObject* prototype);
    static GameObject* CloneSameNameDeferred(const GameObject* prototype);

    Component* AddComponent(Component* component);
    bool ResolveDependencies(Component* component);
    void BuildUpdateList();
    void InitComponents();
    void RemoveComponent(std::string_view className);
    void RemoveComponentByName(std::string_view instanceName);
    // Takes exactly this component out (names repeat); nothing when it is not the object's.
    void RemoveComponent(Component* component);

    // Lookups take a view: a class name written in the code ("TransformComponent") is compared
    // in place instead of being copied into a string on every call.
    Component* GetComponent(std::string_view className) const;
    Component* GetComponentByName(std::string_view instanceName) const;
    std::vector<Component*>& GetComponents() { return components; }
    const std::vector<Component*>& GetComponents() const { return components; }
    const std::vector<Component*>& GetUpdateList() const { return updateList; }

    template <class T> T* Get(std::string_view className) const
    {
        return dynamic_cast<T*>(GetComponent(className));
    }
    // The first component of class T, found by the name the class registers (T::ClassName).
    template <class T> T* Get() const
    {
        return dynamic_cast<T*>(GetComponent(T::ClassName));
    }

    void Update(float dt);

    void SetActive(bool value);
    void ClearActiveFlag() { active = false; }
    bool IsActive() const { return active; }
    void SetRunning(bool value) { running = value; }
    bool IsRunning() const { return running; }
    void SetHasCollider(bool value);
    bool HasCollider() const { return hasCollider; }
    void MarkForDestroy() { destroyRequested = true; }
    bool IsMarkedForDestroy() const { return destroyRequested; }
    void SetLocked(bool value) { locked = value; }
    bool IsLocked() const { return locked; }
    // Once the object's sprites may be queued for the main thread, the flag is changed through
    // GameObjectFactory::SetObjectDeferred, which holds the queue's lock.
    void SetDeferred(bool value) { deferred = value; }
    bool IsDeferred() const { return deferred; }
    void SetTile(int value) { tile = value; }
    int GetTile() const { return tile; }

    const std::string& GetName() const { return objName; }
    void SetName(std::string value);
    // How many renames (SetName) there have been, of any object: what was found by name may
    // be found again once this changes.
    static unsigned long RenameCount();
    const std::string& GetArchetypeName() const { return archetypeName; }
    void SetArchetypeName(std::string value) { archetypeName = std::move(value); }
    const std::string& GetStateName() const { return stateName; }

    // What the level editor changed by hand on this object: the properties, each by its
    // component and display name, and whether components were added or taken away. A clone
    // starts without any. A level save carries these, and nothing else of the object, into its
    // archetype's file; per-level values (where the object stands, what a running animation or
    // pool holds now) stay out of it.
    struct Edits
    {
        std::map<const Component*, std::set<std::string>> properties;
        bool componentList = false;
        bool Empty() const { return properties.empty() && !componentList; }
    };
    Edits& GetEdits() { return edits; }
    const Edits& GetEdits() const { return edits; }

private:
    enum class CloneKind { Unique, UniqueDeferred, SameName, SameNameDeferred };
    GameObject(const GameObject* prototype, CloneKind kind);
    // Takes the first component of that class (or instance name) out of both lists.
    void RemoveFirst(std::string_view key, bool byClass);

    std::vector<Component*> components;
    std::vector<Component*> updateList;
    std::string objName;
    std::string archetypeName;
    std::string stateName;
    int tile = -1;
    bool running = true;
    bool active = true;
    bool hasCollider = false;
    bool destroyRequested = false;
    bool locked = true;
    bool deferred = false;
    // Where GameObject::Update stands in updateList, so that a component taken out during the
    // pass neither shifts the walk nor gets updated after it was deleted.
    int updateCursor = -1;
    Edits edits;

    // The world list's name count (WorldNames) keeps here how often the list holds this object,
    // under WorldObjectsLock; the number counts only while worldStamp is the count's generation.
    friend class WorldNames;
    int worldEntries = 0;
    unsigned long worldStamp = 0;
};

// The unique-name rules, exposed so that they can be checked on their own. taken(name) says
// whether a name is in use. Both append "0" to a taken name and count up while the name is
// taken; before each next number, ByFirstDigit removes only the first digit of the number
// appended before (so names past the tenth grow), ByWholeNumber removes the whole number.
template <class Taken> std::string UniqueName(std::string name, Taken taken, bool wholeNumber)
{
    if (!taken(name))
        return name;
    name += "0";
    int n = 0;
    while (taken(name))
    {
        size_t digits = std::to_string(n).size();
        name.erase(name.size() - digits, wholeNumber ? std::string::npos : 1);
        ++n;
        name += std::to_string(n);
    }
    return name;
}

template <class Taken> std::string UniqueNameByFirstDigit(std::string name, Taken taken)
{
    return UniqueName(std::move(name), taken, false);
}

template <class Taken> std::string UniqueNameByWholeNumber(std::string name, Taken taken)
{
    return UniqueName(std::move(name), taken, true);
}
