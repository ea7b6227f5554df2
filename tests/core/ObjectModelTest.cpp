// The object model: components by class name, dependency wiring, the three unique-name rules,
// cloning, the factory's lists and its per-frame update, deferred destruction and the transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/WorldUpdate.h"
#include "core/Component.h"
#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"

namespace
{
// Every update of a test component is logged as "<object>:<instance>".
std::vector<std::string> UpdateLog;

class TestBodyComponent : public Component
{
public:
    explicit TestBodyComponent(GameObject* parent) : Component(parent, "TestBodyComponent") {}
    TestBodyComponent(Component* prototype, GameObject* parent) : Component(parent, "TestBodyComponent")
    {
        Component::operator=(*prototype);
        mass = static_cast<TestBodyComponent*>(prototype)->mass;
    }
    void AddDependencies() override { AddDependency("TransformComponent"); }
    void Update(float dt) override { UpdateLog.push_back(parent->GetName() + ":" + name); }
    void Init() override { ++inits; }
    float mass = 1.0f;
    int inits = 0;          // run-time state: a clone starts fresh
    RTTR_ENABLE(Component)
};

class TestBehaviorComponent : public BehaviorComponent
{
public:
    explicit TestBehaviorComponent(GameObject* parent) : BehaviorComponent(parent, "TestBehaviorComponent") {}
    TestBehaviorComponent(Component* prototype, GameObject* parent) : BehaviorComponent(parent, "TestBehaviorComponent")
    {
        Component::operator=(*prototype);
    }
    void AddDependencies() override
    {
        AddDependency("TransformComponent");
        AddDependency("TestBodyComponent");
        AddDependency("NoSuchComponent");
    }
    void Update(float dt) override
    {
        UpdateLog.push_back(parent->GetName() + ":" + name);
        if (onUpdate)
            onUpdate(this);
    }
    void OnCollision(GameObject* other) override {}
    std::function<void(TestBehaviorComponent*)> onUpdate;
    RTTR_ENABLE(BehaviorComponent)
};

// Stands for a component that misses a required sibling at Init.
class NeedyComponent : public Component
{
public:
    explicit NeedyComponent(GameObject* parent) : Component(parent, "NeedyComponent") {}
    NeedyComponent(Component* prototype, GameObject* parent) : Component(parent, "NeedyComponent")
    {
        Component::operator=(*prototype);
    }
    void Init() override
    {
        if (!parent->GetComponent("SoundComponent"))
            throw std::runtime_error("Needy Sound in Init is NULL");
    }
    RTTR_ENABLE(Component)
};

// Runs OnInit (when set) from its Init: stands for a component that creates or destroys world
// objects while it is initialised.
class InitHookComponent : public Component
{
public:
    explicit InitHookComponent(GameObject* parent) : Component(parent, "InitHookComponent") {}
    InitHookComponent(Component* prototype, GameObject* parent) : Component(parent, "InitHookComponent")
    {
        Component::operator=(*prototype);
    }
    void AddDependencies() override { AddDependency("TransformComponent"); }
    void Init() override
    {
        if (OnInit)
            OnInit(parent);
    }
    static std::function<void(GameObject*)> OnInit;
    RTTR_ENABLE(Component)
};
std::function<void(GameObject*)> InitHookComponent::OnInit;

// A paused object still updates the components that say so (the transform, the sprite, the
// light, the button, the emitter); this one stands for them.
class MenuComponent : public Component
{
public:
    explicit MenuComponent(GameObject* parent) : Component(parent, "MenuComponent") {}
    bool UpdatesWhilePaused() const override { return true; }
    void Update(float dt) override { UpdateLog.push_back(parent->GetName() + ":" + name); }
};

void RegisterTestComponents()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace rttr;
    registration::class_<TestBodyComponent>("TestBodyComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Mass", &TestBodyComponent::mass);
    registration::class_<NeedyComponent>("NeedyComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
    registration::class_<TestBehaviorComponent>("TestBehaviorComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
    registration::class_<InitHookComponent>("InitHookComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr);
}

std::vector<std::string> NamesOf(const GameObject& object)
{
    std::vector<std::string> names;
    for (Component* c : object.GetComponents())
        names.push_back(c->GetComponentName() + "/" + c->GetName());
    return names;
}

class ObjectModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestComponents();
        UpdateLog.clear();
        GamePaused = false;
        GameObjectFactory::SingleObjectMode = false;
    }
    void TearDown() override
    {
        InitHookComponent::OnInit = nullptr;
        for (GameObject* o : GameObjectFactory::WorldObjects)
            delete o;
        GameObjectFactory::WorldObjects.clear();
        for (GameObject* o : GameObjectFactory::Prototypes)
            delete o;
        GameObjectFactory::Prototypes.clear();
        GameObjectFactory::FlushDeferredDeletes();
        GamePaused = false;
    }

    // A world object with one test body component.
    GameObject* AddWorldObject(const std::string& name)
    {
        auto* object = new GameObject(name, "", false);
        object->AddComponent(new TestBodyComponent(object));
        object->BuildUpdateList();
        object->InitComponents();
        GameObjectFactory::AddObject(object);
        return object;
    }

    // A prototype made in code, stored as the factory would after reading its file.
    GameObject* AddPrototype(const std::string& archetype)
    {
        auto* prototype = new GameObject(archetype, "", false);
        prototype->AddComponent(new TestBehaviorComponent(prototype));
        prototype->BuildUpdateList();
        prototype->InitComponents();
        GameObjectFactory::Prototypes.push_back(prototype);
        return prototype;
    }
};

TEST_F(ObjectModel, EveryRegisteredComponentClassCanBeCreatedByName)
{
    std::vector<std::string> failures;
    for (const rttr::type& type : rttr::type::get<Component>().get_derived_classes())
    {
        std::string name = type.get_name().to_string();
        if (!type.get_constructor({rttr::type::get<GameObject*>()}).is_valid())
            continue;  // abstract bases register no parent constructor
        // Built as for a level loading in the background: graphics work is queued, not done,
        // so no GL context is needed here.
        GameObject owner("Owner", "", false);
        owner.SetDeferred(true);
        Component* c = CreateComponentByName(name, &owner);
        const std::string& className = name;
        if (!c || c->GetComponentName() != className)
            failures.push_back(name);
        // A copy through the class's clone constructor (the way every object of a level is
        // made) is of the same class and keeps the instance name.
        if (c && type.get_constructor({rttr::type::get<Component*>(), rttr::type::get<GameObject*>()}).is_valid())
        {
            c->SetName("Renamed");
            GameObject second("Second", "", false);
            second.SetDeferred(true);
            Component* copy = CloneComponentByName(name, c, &second);
            if (!copy || copy->GetComponentName() != className || copy->GetName() != "Renamed" ||
                copy->GetParent() != &second || rttr::type::get(*copy) != type)
                failures.push_back(name + " (copy)");
            delete copy;
        }
        delete c;
    }
    EXPECT_TRUE(failures.empty()) << "not creatable under their own name: " << ::testing::PrintToString(failures);
    GameObject owner("Owner", "", false);
    EXPECT_EQ(CreateComponentByName("BehaviorComponent", &owner), nullptr);
    EXPECT_EQ(CreateComponentByName("NoSuchComponent", &owner), nullptr);
}

TEST_F(ObjectModel, DependenciesLinkExistingSiblingsAndCreateMissingOnesBeforeTheirUser)
{
    GameObject empty("Empty", "", false);
    auto* behavior = new TestBehaviorComponent(&empty);
    empty.AddComponent(behavior);
    EXPECT_EQ(NamesOf(empty), (std::vector<std::string>{"TransformComponent/Transform", "TestBodyComponent/TestBody",
                                                         "TestBehaviorComponent/TestBehavior"}));
    // The created body's own transform dependency is the existing one, not a second transform.
    auto* body = empty.GetComponent("TestBodyComponent");
    EXPECT_EQ(body->GetDependency("TransformComponent"), empty.GetComponent("TransformComponent"));
    EXPECT_EQ(behavior->GetDependency("TestBodyComponent"), body);
    EXPECT_EQ(behavior->GetDependency("NoSuchComponent"), nullptr);
    EXPECT_EQ(behavior->GetDependencies().size(), 2u);

    GameObject withTransform("WithTransform", "", false);
    auto* existing = withTransform.AddComponent(new TransformComponent(&withTransform));
    auto* second = new TestBehaviorComponent(&withTransform);
    withTransform.AddComponent(second);
    EXPECT_EQ(NamesOf(withTransform), (std::vector<std::string>{"TransformComponent/Transform", "TestBodyComponent/TestBody",
                                                                "TestBehaviorComponent/TestBehavior"}));
    EXPECT_EQ(second->GetDependency("TransformComponent"), existing);

    // Before it is added, a component's lookups find nothing.
    TestBehaviorComponent loose(&empty);
    loose.AddDependencies();
    EXPECT_EQ(loose.GetDependency("TransformComponent"), nullptr);
}

TEST_F(ObjectModel, ComponentAssignmentCopiesOnlyTheTwoNames)
{
    GameObject a("A", "", false), b("B", "", false);
    auto* source = static_cast<TestBodyComponent*>(a.AddComponent(new TestBodyComponent(&a)));
    auto* target = static_cast<TestBodyComponent*>(b.AddComponent(new TestBodyComponent(&b)));
    source->SetName("Heavy");
    target->mass = 5.0f;
    *static_cast<Component*>(target) = *source;
    EXPECT_EQ(target->GetName(), "Heavy");
    EXPECT_EQ(target->GetParent(), &b);
    EXPECT_EQ(target->GetDependency("TransformComponent"), b.GetComponent("TransformComponent"));
    EXPECT_EQ(target->mass, 5.0f);
}

// The three rules agree up to the tenth collision and differ from the eleventh.
TEST_F(ObjectModel, UniqueNameRulesPastTheTenthCollision)
{
    struct Case
    {
        int existing;  // how many names are taken before the next one is made
        std::string shortName, namedCtor, clone;
    };
    const std::vector<Case> cases = {
        {0, "Sprite", "Door", "Door"},         {1, "Sprite0", "Door0", "Door0"},
        {2, "Sprite1", "Door1", "Door1"},      {10, "Sprite9", "Door9", "Door9"},
        {11, "Sprite10", "Door10", "Door10"},  {12, "Sprite111", "Door011", "Door11"},
        {13, "Sprite1112", "Door0112", "Door12"}, {14, "Sprite11113", "Door01213", "Door13"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("existing " + std::to_string(c.existing));
        // Short-name rule: sprites built into one object one after another.
        GameObject holder("Holder", "", false);
        std::string last;
        for (int i = 0; i <= c.existing; ++i)
        {
            auto* s = new Component(&holder, "SpriteComponent");
            last = s->GetName();
            holder.AddComponent(s);
        }
        EXPECT_EQ(last, c.shortName);

        // Object rules: build the names one after another into the world list.
        for (const bool clone : {false, true})
        {
            GameObject prototype("Door", "", false);
            std::string made;
            for (int i = 0; i <= c.existing; ++i)
            {
                GameObject* o = clone ? GameObject::CloneUnique(&prototype) : new GameObject("Door", "", true);
                made = o->GetName();
                GameObjectFactory::AddObject(o);
            }
            EXPECT_EQ(made, clone ? c.clone : c.namedCtor) << (clone ? "clone rule" : "named-constructor rule");
            for (GameObject* o : GameObjectFactory::WorldObjects)
                delete o;
            GameObjectFactory::WorldObjects.clear();
        }
    }
}

TEST_F(ObjectModel, ShortNameKeepsClassNamesWithoutComponentWhole)
{
    GameObject holder("Holder", "", false);
    EXPECT_EQ(Component(&holder, "TileLevelSwitchBehavior").GetName(), "TileLevelSwitchBehavior");
    EXPECT_EQ(Component(&holder, "CameraBehaviorComponent").GetName(), "CameraBehavior");
    EXPECT_EQ(Component(&holder, "Component").GetName(), "");
}

TEST_F(ObjectModel, ClonesCopyNamesAndFlagsButStartUnlockedWithFreshRunTimeState)
{
    GameObject prototype("Door", "GameplayGameState", false);
    auto* body = static_cast<TestBodyComponent*>(prototype.AddComponent(new TestBodyComponent(&prototype)));
    body->SetName("Health");
    body->mass = 7.5f;
    prototype.SetTile(12);
    prototype.SetRunning(false);
    prototype.BuildUpdateList();
    prototype.InitComponents();
    ASSERT_TRUE(prototype.IsLocked());
    GameObjectFactory::AddObject(new GameObject("Door", "", false));

    struct Case
    {
        const char* label;
        GameObject* (*clone)(const GameObject*);
        const char* name;
        bool deferred;
    };
    const Case cases[] = {
        {"CloneUnique", &GameObject::CloneUnique, "Door0", false},
        {"CloneUniqueDeferred", &GameObject::CloneUniqueDeferred, "Door0", true},
        {"CloneSameName", &GameObject::CloneSameName, "Door", false},
        {"CloneSameNameDeferred", &GameObject::CloneSameNameDeferred, "Door", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject* copy = c.clone(&prototype);
        EXPECT_EQ(copy->GetName(), c.name);
        EXPECT_EQ(copy->GetArchetypeName(), "Door");
        EXPECT_EQ(copy->GetStateName(), "GameplayGameState");
        EXPECT_FALSE(copy->IsLocked());
        EXPECT_EQ(copy->GetTile(), 12);
        EXPECT_FALSE(copy->IsRunning());
        EXPECT_EQ(copy->IsDeferred(), c.deferred);
        EXPECT_EQ(NamesOf(*copy), NamesOf(prototype));
        auto* copiedBody = copy->Get<TestBodyComponent>("TestBodyComponent");
        ASSERT_NE(copiedBody, nullptr);
        EXPECT_EQ(copiedBody->GetName(), "Health");
        EXPECT_EQ(copiedBody->mass, 7.5f);
        EXPECT_EQ(copiedBody->inits, 0);
        EXPECT_EQ(copiedBody->GetParent(), copy);
        EXPECT_TRUE(copy->GetUpdateList().empty());
        delete copy;
    }
}

TEST_F(ObjectModel, FindsReturnTheFirstMatchAndRemovalWorksOnTheObjectItself)
{
    GameObject* first = AddWorldObject("Twin");
    GameObject* second = AddWorldObject("Twin");
    EXPECT_EQ(GameObjectFactory::FindObject("Twin"), first);
    EXPECT_EQ(GameObjectFactory::FindLastObject("Twin"), second);
    EXPECT_EQ(GameObjectFactory::FindObjectByArchetype("Twin"), first);
    EXPECT_EQ(GameObjectFactory::FindObject("twin"), nullptr);
    EXPECT_EQ(GameObjectFactory::FindPrototype("Twin"), nullptr);

    GameObjectFactory::RemoveObject(second);
    EXPECT_EQ(GameObjectFactory::WorldObjects, std::vector<GameObject*>{first});
    delete second;

    GameObject* third = AddWorldObject("Twin");
    third->MarkForDestroy();
    GameObjectFactory::DestroyMarkedObjects();
    EXPECT_EQ(GameObjectFactory::WorldObjects, std::vector<GameObject*>{first});
}

// A find that keeps its last answer as a hint answers, after every change of the world, what
// the walk over the list answers.
TEST_F(ObjectModel, AHintedFindAnswersWhatTheWalkAnswers)
{
    GameObjectFactory::FindHint hint;
    auto same = [&hint] {
        GameObject* walked = GameObjectFactory::FindObject("Tracker");
        return GameObjectFactory::FindObject("Tracker", hint) == walked && hint.object == walked;
    };
    EXPECT_TRUE(same());
    AddWorldObject("Floor");
    GameObject* tracker = AddWorldObject("Tracker");
    EXPECT_TRUE(same());
    EXPECT_EQ(hint.object, tracker);
    EXPECT_TRUE(same());

    // A second one ahead of it, put into the list behind the factory's back; then gone again.
    auto* ahead = new GameObject("Tracker", "", false);
    GameObjectFactory::WorldObjects.insert(GameObjectFactory::WorldObjects.begin(), ahead);
    EXPECT_TRUE(same());
    EXPECT_EQ(hint.object, ahead);
    GameObjectFactory::RemoveObject(ahead);
    delete ahead;
    EXPECT_TRUE(same());
    EXPECT_EQ(hint.object, tracker);

    // Renamed away and back.
    tracker->SetName("Gone");
    EXPECT_TRUE(same());
    EXPECT_EQ(hint.object, nullptr);
    tracker->SetName("Tracker");
    EXPECT_TRUE(same());

    // The hinted object destroyed at the end of a frame, another one made.
    tracker->MarkForDestroy();
    GameObjectFactory::DestroyMarkedObjects();
    EXPECT_TRUE(same());
    EXPECT_EQ(hint.object, nullptr);
    GameObject* next = AddWorldObject("Tracker");
    EXPECT_TRUE(same());
    EXPECT_EQ(hint.object, next);
}

TEST_F(ObjectModel, CreateObjectClonesTheCachedPrototypeIntoTheWorld)
{
    GameObject* prototype = AddPrototype("Crate");
    GameObject* a = GameObjectFactory::CreateObject("Crate", true, false);
    GameObject* b = GameObjectFactory::CreateObject("Crate", true, false);
    GameObject* hidden = GameObjectFactory::CreateObject("Crate", true, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "Crate");
    EXPECT_EQ(b->GetName(), "Crate0");
    EXPECT_EQ(GameObjectFactory::WorldObjects, (std::vector<GameObject*>{a, b}));
    EXPECT_TRUE(hidden->IsDeferred());
    EXPECT_EQ(a->GetUpdateList().size(), a->GetComponents().size());
    EXPECT_EQ(a->Get<TestBodyComponent>("TestBodyComponent")->inits, 1);
    EXPECT_EQ(GameObjectFactory::FindPrototype("Crate"), prototype);
    delete hidden;

    GameObjectFactory::ObjectCounter = 0;
    GameObject* n0 = GameObjectFactory::CreateNumberedObject("Crate");
    GameObject* n1 = GameObjectFactory::CreateNumberedObject("Crate");
    EXPECT_EQ(n0->GetName(), "Crate0");
    EXPECT_EQ(n1->GetName(), "Crate1");
    EXPECT_EQ(GameObjectFactory::CreateObject("NoSuchArchetype", true, false), nullptr);
}

TEST_F(ObjectModel, UpdateFollowsTheActiveAndRunningFlags)
{
    GameObject object("Obj", "", false);
    object.AddComponent(new TestBodyComponent(&object));
    object.AddComponent(new MenuComponent(&object));
    object.BuildUpdateList();
    object.Update(0.1f);
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"Obj:TestBody", "Obj:Menu"}));

    UpdateLog.clear();
    object.SetRunning(false);
    object.Update(0.1f);
    EXPECT_EQ(UpdateLog, std::vector<std::string>{"Obj:Menu"});

    UpdateLog.clear();
    object.ClearActiveFlag();
    object.Update(0.1f);
    EXPECT_TRUE(UpdateLog.empty());

    // A component added after the update list was taken waits for the next one.
    UpdateLog.clear();
    object.SetRunning(true);
    object.SetActive(true);
    auto* late = new TestBodyComponent(&object);
    object.AddComponent(late);
    object.Update(0.1f);
    EXPECT_EQ(UpdateLog.size(), 2u);
}

TEST_F(ObjectModel, ComponentRemovedDuringTheUpdatePassIsNeitherUpdatedNorFreedBeforeTheFrameEnds)
{
    GameObject object("Obj", "", false);
    auto* behavior = new TestBehaviorComponent(&object);
    object.AddComponent(behavior);
    auto* extra = new TestBodyComponent(&object);
    object.AddComponent(extra);  // TestBody0, after the behaviour
    object.BuildUpdateList();
    behavior->onUpdate = [](TestBehaviorComponent* self) {
        self->GetParent()->RemoveComponentByName("TestBody0");
        self->GetParent()->RemoveComponentByName("Transform");
    };
    object.Update(0.1f);
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"Obj:TestBody", "Obj:TestBehavior"}));
    EXPECT_EQ(object.GetComponentByName("TestBody0"), nullptr);
    EXPECT_EQ(object.GetUpdateList().size(), 2u);
    GameObjectFactory::FlushDeferredDeletes();
    // A second removal of the same class changes nothing.
    object.RemoveComponentByName("TestBody0");
    EXPECT_EQ(object.GetComponents().size(), 2u);
}

TEST_F(ObjectModel, ARemovedComponentLeavesItsSiblingsDependencies)
{
    // Removed by class or by instance name, in or out of an update pass: once the frame's
    // deletions ran, no sibling reaches the freed component through its dependencies.
    struct Case
    {
        const char* label;
        bool byInstanceName;
        bool duringUpdate;
    };
    const Case cases[] = {
        {"by class", false, false},
        {"by instance name", true, false},
        {"by class, from the behaviour's own update", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameObject object("Enemy", "", false);
        auto* behavior = new TestBehaviorComponent(&object);
        object.AddComponent(behavior);  // transform, body, behaviour
        object.BuildUpdateList();
        Component* body = object.GetComponent("TestBodyComponent");
        Component* transform = object.GetComponent("TransformComponent");
        ASSERT_EQ(behavior->GetDependency("TestBodyComponent"), body);
        auto remove = [&c](GameObject* owner) {
            if (c.byInstanceName)
                owner->RemoveComponentByName("TestBody");
            else
                owner->RemoveComponent("TestBodyComponent");
        };
        if (c.duringUpdate)
        {
            behavior->onUpdate = [&](TestBehaviorComponent* self) {
                remove(self->GetParent());
                self->onUpdate = nullptr;
            };
            object.Update(0.1f);
        }
        else
        {
            remove(&object);
        }
        GameObjectFactory::FlushDeferredDeletes();
        const std::vector<Component*>& links = behavior->GetDependencies();
        // Checked first: a dangling entry would be read by the lookups below.
        ASSERT_EQ(std::find(links.begin(), links.end(), body), links.end());
        EXPECT_EQ(behavior->GetDependency("TestBodyComponent"), nullptr);
        EXPECT_EQ(behavior->GetDependencyByName("TestBody"), nullptr);
        // The siblings that are still there stay linked.
        EXPECT_EQ(behavior->GetDependency("TransformComponent"), transform);
        EXPECT_EQ(object.GetComponent("TestBodyComponent"), nullptr);
    }
}

TEST_F(ObjectModel, FactoryUpdatesFadeLastAndFollowsChangesDuringTheWalk)
{
    AddWorldObject("Fade");
    // A's behaviour takes A itself out of the world list and appends a newcomer during the walk.
    auto* a = new GameObject("A", "", false);
    auto* behavior = new TestBehaviorComponent(a);
    a->AddComponent(behavior);  // brings a transform and a body along, before it
    a->BuildUpdateList();
    GameObjectFactory::AddObject(a);
    AddWorldObject("B");

    WorldUpdate factory;  // the factory's update as the game's frame runs it
    factory.Update(0.1f);
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"A:TestBody", "A:TestBehavior", "B:TestBody", "Fade:TestBody"}));

    // B is neither skipped nor updated twice, the newcomer C runs in the same walk, Fade is last.
    UpdateLog.clear();
    behavior->onUpdate = [this](TestBehaviorComponent* self) {
        GameObjectFactory::RemoveObject(self->GetParent());
        AddWorldObject("C");
        self->onUpdate = nullptr;
    };
    factory.Update(0.1f);
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"A:TestBody", "A:TestBehavior", "B:TestBody", "C:TestBody", "Fade:TestBody"}));
    delete a;
}

// A component that logs its object's name and then runs what the case asks for.
struct NamedHook : public Component
{
    explicit NamedHook(GameObject* p) : Component(p, "TransformComponent") {}
    void Update(float) override
    {
        UpdateLog.push_back(parent->GetName());
        if (onUpdate)
        {
            auto run = std::move(onUpdate);
            onUpdate = nullptr;
            run();
        }
    }
    std::function<void()> onUpdate;
};

GameObject* AddHookedObject(const std::string& name)
{
    auto* object = new GameObject(name, "", false);
    object->AddComponent(new NamedHook(object));
    object->BuildUpdateList();
    GameObjectFactory::AddObject(object);
    return object;
}

NamedHook* HookOf(GameObject* object)
{
    return static_cast<NamedHook*>(object->GetComponents().front());
}

TEST_F(ObjectModel, AWalkOverHundredsOfObjectsFollowsChangesAheadBehindAndFarAway)
{
    // Far more objects than the walk reads from the list at a time, so that changes reach
    // places the walk has read already and places it has not.
    struct Case
    {
        const char* what;
        int actor;                 // the object whose update makes the change
        std::vector<int> removed;  // objects it takes out of the world
        bool appends;              // and whether a newcomer joins at the end
    };
    const Case cases[] = {
        {"the next object", 5, {6}, false},
        {"an object a little ahead", 5, {9}, false},
        {"an object far ahead", 5, {280}, false},
        {"the last object", 140, {299}, false},
        {"an object behind", 200, {3}, false},
        {"itself and the next", 70, {70, 71}, false},
        {"several around it, and a newcomer", 150, {10, 151, 152, 240}, true},
        {"a newcomer only", 299, {}, true},
    };
    constexpr int Count = 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> objects;
        for (int i = 0; i < Count; ++i)
            objects.push_back(AddHookedObject("O" + std::to_string(i)));
        HookOf(objects[static_cast<size_t>(c.actor)])->onUpdate = [&] {
            for (int r : c.removed)
                GameObjectFactory::DestroyObject(objects[static_cast<size_t>(r)]);
            if (c.appends)
                AddHookedObject("New");
        };
        UpdateLog.clear();
        WorldUpdate factory;
        factory.Update(0.1f);

        // Each object once, in list order; one removed before its turn is not updated, the
        // newcomer is, in the same walk.
        std::vector<std::string> expected;
        for (int i = 0; i < Count; ++i)
        {
            const bool gone = std::find(c.removed.begin(), c.removed.end(), i) != c.removed.end();
            if (!gone || i <= c.actor)
                expected.push_back("O" + std::to_string(i));
        }
        if (c.appends)
            expected.push_back("New");
        EXPECT_EQ(UpdateLog, expected);

        for (GameObject* o : GameObjectFactory::WorldObjects)
            delete o;
        GameObjectFactory::WorldObjects.clear();
        GameObjectFactory::FlushDeferredDeletes();
    }
}

TEST_F(ObjectModel, ObjectsJoiningFromAnotherThreadDuringTheWalkLeaveEveryObjectUpdatedOnce)
{
    // A loading thread names objects and adds them to the world while the main thread walks it:
    // every object that was there when the walk began is updated exactly once, a newcomer at
    // most once, and the list is never read while it grows (ThreadSanitizer runs this too).
    constexpr int Count = 2000;
    for (int i = 0; i < Count; ++i)
        AddHookedObject("O" + std::to_string(i));
    std::atomic<bool> go{false};
    std::thread loader([&go] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 400; ++i)
        {
            auto* object = new GameObject(GameObjectFactory::UniqueName("Joined", false), "", false);
            object->AddComponent(new NamedHook(object));
            object->BuildUpdateList();
            GameObjectFactory::AddObject(object);
        }
    });
    go = true;
    WorldUpdate factory;
    for (int frame = 0; frame < 3; ++frame)
    {
        UpdateLog.clear();
        factory.Update(0.1f);
        std::map<std::string, int> times;
        for (const std::string& name : UpdateLog)
            ++times[name];
        for (int i = 0; i < Count; ++i)
            ASSERT_EQ(times["O" + std::to_string(i)], 1) << "O" << i << " in frame " << frame;
        for (const auto& entry : times)
            ASSERT_EQ(entry.second, 1) << entry.first << " in frame " << frame;
    }
    loader.join();
}

TEST_F(ObjectModel, AFrameDoesNotWaitForALoaderHoldingTheWorldListAndCatchesUpAfter)
{
    // A loading thread that holds the world list's lock (one that lost its core while it named
    // an object, on a busy machine) does not hold the frame up: the walk updates the objects it
    // knew, and the one that joined since is updated once the lock is free again.
    using namespace std::chrono_literals;
    AddHookedObject("A");
    GameObject* b = AddHookedObject("B");
    GameObject* gone = AddHookedObject("Gone");
    WorldUpdate factory;
    factory.Update(0.1f);
    // Between the frames one object joins and one is destroyed, on this thread.
    AddHookedObject("Late");
    GameObjectFactory::DestroyObject(gone);

    std::atomic<bool> holding{false}, done{false};
    std::thread loader([&] {
        SpinLockGuard guard(WorldObjectsLock);
        holding = true;
        for (const auto until = std::chrono::steady_clock::now() + 400ms; !done && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(1ms);
    });
    while (!holding)
        std::this_thread::yield();
    UpdateLog.clear();
    const auto start = std::chrono::steady_clock::now();
    factory.Update(0.1f);
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    loader.join();
    EXPECT_LT(took, 200ms) << "the frame waited for the loader";
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"A", "B"}));
    UpdateLog.clear();
    factory.Update(0.1f);
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"A", "B", "Late"}));

    // A loader that has taken an object out of the list is waited for: the walk never reaches
    // an object that has left the list.
    holding = false;
    std::thread remover([&] {
        GameObjectFactory::RemoveObject(b);
        SpinLockGuard guard(WorldObjectsLock);
        holding = true;
        std::this_thread::sleep_for(20ms);
    });
    while (!holding)
        std::this_thread::yield();
    UpdateLog.clear();
    factory.Update(0.1f);
    remover.join();
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"A", "Late"}));
    delete b;
    GameObjectFactory::FlushDeferredDeletes();
}

TEST_F(ObjectModel, AFrameSetsUpItsLastFewSpritesRatherThanWaitForALoaderHoldingTheQueue)
{
    // A loading thread that takes the sprite queue while the frame sets up its share (one
    // handing a level's sprites over holds it a while) does not hold the frame up: the few
    // sprites the frame's time did not reach are set up at once instead of going back.
    using namespace std::chrono_literals;
    std::atomic<bool> loaderWanted{false}, holding{false}, done{false};
    int finished = 0;
    struct SetUpOnMainThread : public Component
    {
        std::function<void()> first;
        int* finished = nullptr;
        explicit SetUpOnMainThread(GameObject* p) : Component(p, "SetUpOnMainThread") {}
        void FinishOnMainThread() override
        {
            if (++*finished == 1 && first)
                first();
        }
    };
    GameObject owner("Owner", "", false);
    for (int i = 0; i < 5; ++i)
    {
        auto* sprite = new SetUpOnMainThread(&owner);
        sprite->finished = &finished;
        // The first set-up lets the loader in and outlasts the frame's time.
        if (i == 0)
            sprite->first = [&] {
                loaderWanted = true;
                while (!holding)
                    std::this_thread::yield();
                std::this_thread::sleep_for(2ms);
            };
        owner.AddComponent(sprite);
        GameObjectFactory::QueueDeferredSprite(sprite);
    }
    std::thread loader([&] {
        while (!loaderWanted)
            std::this_thread::yield();
        SpinLockGuard guard(DeferredSpritesLock);
        holding = true;
        for (const auto until = std::chrono::steady_clock::now() + 400ms; !done && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(1ms);
    });
    const auto start = std::chrono::steady_clock::now();
    GameObjectFactory::ProcessDeferredSprites();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    done = true;
    loader.join();
    EXPECT_LT(took.count(), 200) << "the frame waited for the loader";
    EXPECT_EQ(finished, 5);
    EXPECT_TRUE(GameObjectFactory::DeferredSprites.empty());
    GameObjectFactory::DeferredSprites.clear();
}

TEST_F(ObjectModel, PausedFactoryStepsWorldWithZeroTimeAndRunsTheCursorAgain)
{
    struct Timed : public Component
    {
        explicit Timed(GameObject* p) : Component(p, "TransformComponent") {}
        void Update(float dt) override { UpdateLog.push_back(parent->GetName() + "@" + std::to_string(dt)); }
    };
    auto add = [](const std::string& name) {
        auto* o = new GameObject(name, "", false);
        o->AddComponent(new Timed(o));
        o->BuildUpdateList();
        GameObjectFactory::AddObject(o);
        return o;
    };
    add("Thing");
    GameObject* cursor = add("Cursor");
    GamePaused = true;
    WorldUpdate factory;  // the factory's update as the game's frame runs it
    factory.Update(0.5f);
    EXPECT_EQ(UpdateLog, (std::vector<std::string>{"Thing@0.000000", "Cursor@0.000000", "Cursor@0.500000"}));
    EXPECT_TRUE(cursor->IsRunning());

    UpdateLog.clear();
    GameObjectFactory::EnterSingleObjectMode(cursor);
    GamePaused = false;
    factory.Update(0.25f);
    EXPECT_EQ(UpdateLog, std::vector<std::string>{"Cursor@0.250000"});
    GameObjectFactory::SingleObjectMode = false;
}

TEST_F(ObjectModel, DestroyedObjectsAreFreedAtTheEndOfTheFrame)
{
    GameObject* keep = AddWorldObject("Keep");
    AddWorldObject("Gone");
    GameObjectFactory::DestroyObject("Gone");
    EXPECT_EQ(GameObjectFactory::WorldObjects, std::vector<GameObject*>{keep});
    GameObjectFactory::DestroyObject("Nobody");
    GameObjectFactory::DestroyMarkedObjects();
    EXPECT_EQ(GameObjectFactory::WorldObjects, std::vector<GameObject*>{keep});
}

TEST_F(ObjectModel, RefreshReplacesEachObjectOfTheArchetypeWhileInitChangesTheWorldList)
{
    GameObject* stone = AddWorldObject("Stone");
    auto* prototype = new GameObject("Lamp", "", false);
    prototype->AddComponent(new InitHookComponent(prototype));
    GameObjectFactory::Prototypes.push_back(prototype);
    GameObject* a = GameObjectFactory::CreateObject("Lamp", true, false);
    GameObject* b = GameObjectFactory::CreateObject("Lamp", true, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->Get<TransformComponent>("TransformComponent")->SetTranslation(glm::vec2(10.0f, 20.0f));
    a->SetLocked(true);

    // The first fresh clone's Init takes an object in front of the lamps out of the world list
    // and appends another; the second one's makes one more lamp.
    int inits = 0;
    GameObject* newcomer = nullptr;
    GameObject* extraLamp = nullptr;
    InitHookComponent::OnInit = [&](GameObject*) {
        ++inits;
        if (inits == 1)
        {
            GameObjectFactory::DestroyObject(stone);
            newcomer = AddWorldObject("Newcomer");
        }
        else if (inits == 2)
        {
            extraLamp = GameObjectFactory::CreateObject("Lamp", true, false);
        }
    };
    GameObjectFactory::RefreshArchetypeObjects("Lamp");
    InitHookComponent::OnInit = nullptr;
    EXPECT_EQ(inits, 3);
    ASSERT_NE(extraLamp, nullptr);

    // Each old lamp left the list as it was replaced in its place; the newcomers stay.
    const std::vector<GameObject*> world = GameObjectFactory::WorldObjects;
    ASSERT_EQ(world.size(), 4u);
    GameObject* freshA = world[0];
    GameObject* freshB = world[1];
    for (GameObject* old : {a, b, stone})
        EXPECT_EQ(std::find(world.begin(), world.end(), old), world.end());
    EXPECT_EQ(world[2], newcomer);
    EXPECT_EQ(world[3], extraLamp);
    GameObjectFactory::FlushDeferredDeletes();
    EXPECT_EQ(freshA->GetName(), "Lamp");
    EXPECT_EQ(freshB->GetName(), "Lamp0");
    EXPECT_TRUE(freshA->IsLocked());
    EXPECT_FALSE(freshB->IsLocked());
    EXPECT_FALSE(freshA->IsRunning());
    EXPECT_EQ(freshA->Get<TransformComponent>("TransformComponent")->GetTranslation(), glm::vec2(10.0f, 20.0f));
}

TEST_F(ObjectModel, EveryReplacedObjectHookIsToldInTheOrderTheyWereAdded)
{
    // The level's list and the editor's handle both follow a replaced object.
    AddPrototype("Lamp");
    GameObject* lamp = GameObjectFactory::CreateObject("Lamp", true, false);
    ASSERT_NE(lamp, nullptr);
    std::vector<std::string> told;
    std::vector<std::pair<GameObject*, GameObject*>> pairs;
    auto hook = [&](const char* label) {
        return [&, label](GameObject* old, GameObject* fresh) {
            told.push_back(label);
            pairs.emplace_back(old, fresh);
        };
    };
    const int level = GameObjectFactory::AddObjectReplacedHook(hook("level"));
    const int editor = GameObjectFactory::AddObjectReplacedHook(hook("editor"));
    GameObjectFactory::RefreshArchetypeObjects("Lamp");
    EXPECT_EQ(told, (std::vector<std::string>{"level", "editor"}));
    ASSERT_EQ(GameObjectFactory::WorldObjects.size(), 1u);
    GameObject* fresh = GameObjectFactory::WorldObjects[0];
    using Pair = std::pair<GameObject*, GameObject*>;
    EXPECT_EQ(pairs, (std::vector<Pair>{{lamp, fresh}, {lamp, fresh}}));

    // A removed hook is told no more; the other one still is.
    told.clear();
    GameObjectFactory::RemoveObjectReplacedHook(level);
    GameObjectFactory::RefreshArchetypeObjects("Lamp");
    EXPECT_EQ(told, std::vector<std::string>{"editor"});
    GameObjectFactory::RemoveObjectReplacedHook(editor);
    told.clear();
    GameObjectFactory::RefreshArchetypeObjects("Lamp");
    EXPECT_TRUE(told.empty());
    GameObjectFactory::FlushDeferredDeletes();
}

TEST_F(ObjectModel, ReloadingAMissingArchetypeKeepsTheOldPrototype)
{
    GameObject* prototype = AddPrototype("Unreadable");
    EXPECT_FALSE(GameObjectFactory::ReloadPrototype("Unreadable"));
    EXPECT_EQ(GameObjectFactory::FindPrototype("Unreadable"), prototype);
}

TEST_F(ObjectModel, AnObjectWhoseInitThrowsIsSkippedNotTheProgram)
{
    GameObject* prototype = AddPrototype("Fine");
    prototype->AddComponent(new NeedyComponent(prototype));
    EXPECT_EQ(GameObjectFactory::CreateObject("Fine", true, false), nullptr);
    EXPECT_TRUE(GameObjectFactory::WorldObjects.empty());
}

TEST(Transform, ModelMatrixAndDepth)
{
    GameObject owner("T", "", false);
    TransformComponent fresh(&owner);
    EXPECT_EQ(fresh.GetModelMatrix(), glm::mat4(1.0f));

    struct Case
    {
        glm::vec2 translation, scale;
        float rotation;
        bool dynamicZ;
        int setZ;
        float z;
        int truncated;
    };
    const Case cases[] = {
        {{0, 100}, {1, 1}, 0.0f, true, 0, 46.5f, 46},
        {{0, 0}, {1, 1}, 0.0f, true, 0, -53.5f, -53},
        {{0, 0}, {1, 1}, 0.0f, true, 7, -53.5f, -53},
        {{0, 0}, {1, 1}, 0.0f, false, 7, 7.0f, 7},
        {{10, 20}, {2, 1}, 0.0f, true, 0, 20.0f - 53.5f, -33},
    };
    for (const Case& c : cases)
    {
        TransformComponent t(&owner);
        t.dynamicZ = c.dynamicZ;
        t.SetTranslation(c.translation);
        t.SetScale(c.scale);
        t.SetRotation(c.rotation);
        t.SetZ(c.setZ);
        const glm::mat4& m = t.GetModelMatrix();
        EXPECT_FLOAT_EQ(t.z, c.z);
        EXPECT_EQ(t.GetZ(), c.truncated);
        EXPECT_FLOAT_EQ(m[3][2], c.z * 0.000001f);
        EXPECT_FLOAT_EQ(m[0][0], 107.0f * c.scale.x);
        EXPECT_FLOAT_EQ(m[1][1], 107.0f * c.scale.y);
        EXPECT_FLOAT_EQ(m[3][0], c.translation.x);
        EXPECT_FALSE(t.IsDirty());
    }

    // Writing through the returned reference moves the object without marking the matrix dirty;
    // Reset on an up-to-date matrix leaves it clean, so the identity comes back.
    TransformComponent t(&owner);
    t.GetTranslation() = glm::vec2(5, 5);
    EXPECT_FALSE(t.IsDirty());
    t.SetTranslationXY(1, 2);
    t.GetModelMatrix();
    t.Reset();
    EXPECT_EQ(t.GetModelMatrix(), glm::mat4(1.0f));

    // A clone of a never-rebuilt prototype carries the dirty flag and rebuilds on first use.
    TransformComponent proto(&owner);
    proto.SetTranslationXY(0, 100);
    GameObject other("U", "", false);
    TransformComponent clone(&proto, &other);
    EXPECT_TRUE(clone.IsDirty());
    clone.GetModelMatrix();
    EXPECT_FLOAT_EQ(clone.z, 46.5f);
}

TEST(Transform, ReflectedPropertiesComeBaseFirstInRegistrationOrder)
{
    std::vector<std::string> names;
    for (const rttr::property& p : rttr::type::get<TransformComponent>().get_properties())
        names.push_back(p.get_name().to_string());
    EXPECT_EQ(names, (std::vector<std::string>{"componentName", "name", "rotation", "scale", "translation", "Z", "Dynamic Z"}));

    // A set takes exactly the property's own type: a double does not set the float rotation.
    GameObject owner("T", "", false);
    TransformComponent t(&owner);
    rttr::property rotation = rttr::type::get<TransformComponent>().get_property("rotation");
    EXPECT_FALSE(rotation.set_value(t, 1.5));
    EXPECT_EQ(t.GetRotation(), 0.0f);
    EXPECT_TRUE(rotation.set_value(t, 1.5f));
    EXPECT_EQ(t.GetRotation(), 1.5f);
}
}
