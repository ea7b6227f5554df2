/*
 * Builds small worlds for the physics tests without going through archetype files. The collider
 * helpers of Scene share one order: make an object with a transform, add the collider, give it its
 * size or segments, then initialise the components. Scene deletes what it made, while probes write
 * the contacts they hear into the scene's shared log.
 */
#pragma once
#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "physics/BoxColliderComponent.h"
#include "physics/CircleColliderComponent.h"
#include "physics/CollisionListComponent.h"
#include "physics/LineColliderComponent.h"
#include "physics/PhysicsComponent.h"

// Names a case of a table test after its "what": letters and digits stay, the rest becomes '_'.
struct CaseName
{
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.what;
        for (char& ch : name)
        {
            // isalnum is undefined for negative values, which a plain char may hold, hence the
            // cast.
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    }
};

// A behaviour whose reaction to a contact is whatever the test gives it; every contact is noted.
class ProbeBehaviorComponent : public BehaviorComponent
{
public:
    explicit ProbeBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, "ProbeBehaviorComponent") {}
    void OnCollision(GameObject* other) override
    {
        // Noted before react runs, so the record is complete even when the reaction changes or
        // removes objects.
        heard.push_back(other);
        if (log)
            log->push_back(GetParent()->GetName() + "<-" + other->GetName());
        if (react)
            react(other);
    }
    // Plain pointers without ownership: once an object is freed, its entry is good for nothing
    // more than counting.
    std::vector<GameObject*> heard;
    std::vector<std::string>* log = nullptr;
    std::function<void(GameObject*)> react;
};

// Objects made for one test and freed with it (removed components included).
class Scene
{
public:
    ~Scene()
    {
        // Components removed during the test are freed while their objects still exist. The second
        // flush takes whatever deleting the objects has queued.
        GameObjectFactory::FlushDeferredDeletes();
        for (GameObject* o : owned)
            delete o;
        GameObjectFactory::FlushDeferredDeletes();
    }

    GameObject* Object(const std::string& name, glm::vec2 position)
    {
        auto* object = new GameObject(name, "", false);
        owned.push_back(object);
        // A test may change list freely; what gets deleted depends on owned alone, which only
        // Release shortens.
        list.push_back(object);
        object->AddComponent(new TransformComponent(object));
        Transform(object)->SetTranslation(position);
        return object;
    }

    template <class T> T* Add(GameObject* object)
    {
        auto* c = new T(object);
        object->AddComponent(c);
        return c;
    }

    CircleColliderComponent* Circle(const std::string& name, glm::vec2 position, float radius)
    {
        GameObject* o = Object(name, position);
        auto* c = Add<CircleColliderComponent>(o);
        // Set before InitComponents, so that initialisation already finds the real radius.
        c->SetRadius(radius);
        o->InitComponents();
        return c;
    }

    BoxColliderComponent* Box(const std::string& name, glm::vec2 position, glm::vec2 size)
    {
        GameObject* o = Object(name, position);
        auto* c = Add<BoxColliderComponent>(o);
        c->SetSize(size);
        o->InitComponents();
        return c;
    }

    LineColliderComponent* Line(const std::string& name, glm::vec2 position, std::vector<lineSegment> segments)
    {
        GameObject* o = Object(name, position);
        auto* c = Add<LineColliderComponent>(o);
        // The collider stores pointers, so the segments are copied to the heap; the parameter
        // vector is gone when Line returns.
        for (const lineSegment& s : segments)
            c->segments.push_back(new lineSegment(s));
        o->InitComponents();
        c->Update(0.0f);
        return c;
    }

    ProbeBehaviorComponent* Probe(GameObject* object)
    {
        auto* p = Add<ProbeBehaviorComponent>(object);
        // Probes made by one scene share this log, which is what makes the order of callbacks
        // across objects visible.
        p->log = &log;
        return p;
    }

    // The object is freed elsewhere (the factory's end-of-frame deletion).
    void Release(GameObject* o) { owned.erase(std::remove(owned.begin(), owned.end(), o), owned.end()); }

    static TransformComponent* Transform(GameObject* o) { return o->Get<TransformComponent>(); }
    static PhysicsComponent* Physics(GameObject* o) { return o->Get<PhysicsComponent>(); }
    static glm::vec2 Position(Component* c) { return Transform(c->GetParent())->GetTranslation(); }

    std::vector<GameObject*> list;  // stands in for the current level's object list
    std::vector<std::string> log;   // "Hearer<-Other" for every callback, in order

private:
    std::vector<GameObject*> owned;
};
