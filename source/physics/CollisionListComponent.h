#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"

// How an entry of a collision list is compared with an archetype name.
enum class NameSearchType : unsigned int
{
    Exact = 0,     // the whole name, case-sensitive
    Contains = 1,  // anywhere in the name
};

// Chooses, by archetype name, which other objects this object may collide with.
class CollisionListComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<CollisionListComponent>() finds it by it.
    static inline const std::string ClassName = "CollisionListComponent";

    using Entry = std::pair<std::string, unsigned int>;

    explicit CollisionListComponent(GameObject* parent);
    CollisionListComponent(Component* prototype, GameObject* parent);
    ~CollisionListComponent() override;

    void ShowEditor() override;

    // Whether a and b may collide, given their lists (either may be null).
    static bool MayCollide(GameObject* a, GameObject* b, CollisionListComponent* listA, CollisionListComponent* listB);
    // Whether any entry matches the name; entries are tried in order.
    bool Matches(const std::string& name) const;

    bool GetNotCollide() const { return notCollide; }
    void SetNotCollide(bool value) { notCollide = value; }
    bool GetCanCollide() const { return canCollide; }
    void SetCanCollide(bool value) { canCollide = value; }
    int GetCollisionObjects() const { return collisionObjects; }
    void SetCollisionObjects(int value) { collisionObjects = value; }
    std::vector<Entry> GetObjects() const { return objects; }
    void SetObjects(std::vector<Entry> value) { objects = std::move(value); }

    bool notCollide = false;
    bool canCollide = false;
    std::vector<Entry> objects;
    int collisionObjects = 0;

    RTTR_ENABLE(Component)
};

void RegisterCollisionListComponent();
