/*
 * Builds colliders through the scene helpers, by cloning and by component name, then checks what
 * the owning game object and the reflection system report. A clone must carry over shape, flags
 * and segments while keeping its segment memory apart from the prototype's. The line tests follow
 * local segments through Update into world segments, and watch the list that AddSegment grows. The
 * reflection test looks properties up by their text keys, so a renamed key fails there even if the
 * member still works.
 */
#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "physics/CollisionObjects.h"

namespace
{
TEST(Colliders, EveryKindSurvivesCloningFromAPrototype)
{
    Scene scene;
    BoxColliderComponent* box = scene.Box("Crate", {1, 2}, {30, 40});
    box->SetReflect(true);
    box->SetTrigger(true);
    box->SetPlayerCanDodge(true);
    CircleColliderComponent* circle = scene.Circle("Ball", {0, 0}, 12.0f);
    circle->SetOffset({3, 4});
    circle->SetTrigger(true);
    LineColliderComponent* line = scene.Line("Wall", {100, 50}, {lineSegment{0, 0, 10, 0}, lineSegment{1, 2, 3, 4}});
    line->SetPlayerCanDodge(true);

    // CloneSameName hands back a raw pointer that the caller has to free, so each copy goes
    // straight into a unique_ptr.
    std::unique_ptr<GameObject> boxCopy(GameObject::CloneSameName(box->GetParent()));
    auto* b = boxCopy->Get<BoxColliderComponent>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetColliderType(), ColliderType::Box);
    EXPECT_EQ(b->GetSize(), glm::vec2(30, 40));
    EXPECT_TRUE(b->GetReflect());
    EXPECT_TRUE(b->IsTrigger());
    EXPECT_TRUE(b->GetPlayerCanDodge());
    EXPECT_TRUE(boxCopy->HasCollider());

    std::unique_ptr<GameObject> circleCopy(GameObject::CloneSameName(circle->GetParent()));
    // The transform check below comes after this call and compares with the copy's own component,
    // so a pointer still leading to the prototype's transform would fail it.
    circleCopy->InitComponents();
    auto* c = circleCopy->Get<CircleColliderComponent>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetRadius(), 12.0f);
    EXPECT_EQ(c->GetOffset(), glm::vec2(3, 4));
    EXPECT_TRUE(c->IsTrigger());
    EXPECT_EQ(c->GetTransform(), circleCopy->GetComponent("TransformComponent"));

    {
        std::unique_ptr<GameObject> lineCopy(GameObject::CloneSameName(line->GetParent()));
        auto* l = lineCopy->Get<LineColliderComponent>();
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->segments.size(), 2u);
        EXPECT_NE(l->segments[0], line->segments[0]);  // its own copies
        EXPECT_EQ(l->segments[1]->x2, 3.0f);
        // This test calls no Update on the copy, yet its world segments already match the two
        // local ones in number.
        EXPECT_EQ(l->GetWorldSegments().size(), 2u);
        EXPECT_TRUE(l->GetPlayerCanDodge());
    }  // the copy frees its own segments; the prototype's stay
    EXPECT_EQ(line->segments[1]->y2, 4.0f);
}

TEST(Colliders, AddedByNameBringTransformAndBody)
{
    for (const char* name : {"CircleColliderComponent", "BoxColliderComponent", "LineColliderComponent"})
    {
        std::unique_ptr<GameObject> o(new GameObject("Thing", "", false));
        Component* c = CreateComponentByName(name, o.get());
        ASSERT_NE(c, nullptr) << name;
        // Only the collider is added by hand; the transform and physics components checked below
        // have to come along with it.
        o->AddComponent(c);
        EXPECT_TRUE(o->HasCollider()) << name;
        EXPECT_NE(o->GetComponent("TransformComponent"), nullptr) << name;
        EXPECT_NE(o->GetComponent("PhysicsComponent"), nullptr) << name;
    }
}

TEST(Colliders, CircleBeforeLineBeforeBox)
{
    Scene scene;
    // The colliders are added in reverse order of precedence and none is removed, so the answer
    // changes at each step: box alone, line over box, then circle over both.
    GameObject* o = scene.Object("Thing", {0, 0});
    auto* box = scene.Add<BoxColliderComponent>(o);
    EXPECT_EQ(FindCollider(o), box);
    auto* line = scene.Add<LineColliderComponent>(o);
    EXPECT_EQ(FindCollider(o), line);
    auto* circle = scene.Add<CircleColliderComponent>(o);
    EXPECT_EQ(FindCollider(o), circle);
}

TEST(LineCollider, WorldSegmentsFollowTranslationOnly)
{
    Scene scene;
    LineColliderComponent* line = scene.Line("Wall", {100, 50}, {lineSegment{0, 0, 10, 0}});
    TransformComponent* t = Scene::Transform(line->GetParent());
    // If scale counted, the far end would land at x = 100 + 3 * 10 = 130. The expected 110 leaves
    // room for the translation alone.
    t->SetRotation(1.0f);
    t->SetScale({3, 3});
    // Two updates prove that the result is worked out afresh from the local segment. Adding the
    // translation to the previous result would move x1 on from 100 to 200.
    line->Update(0.0f);
    line->Update(0.0f);
    ASSERT_EQ(line->GetWorldSegments().size(), 1u);
    const lineSegment& w = line->GetWorldSegments()[0];
    EXPECT_EQ(w.x1, 100.0f);
    EXPECT_EQ(w.y1, 50.0f);
    EXPECT_EQ(w.x2, 110.0f);
    EXPECT_EQ(w.y2, 50.0f);
}

TEST(LineCollider, AddSegmentCopiesFromTheEditIndex)
{
    Scene scene;
    LineColliderComponent* empty = scene.Line("Empty", {0, 0}, {});
    // With no segment to copy, the first call appends an all-zero one, and the second call adds
    // another like it.
    empty->AddSegment();
    empty->AddSegment();
    ASSERT_EQ(empty->segments.size(), 2u);
    for (lineSegment* s : empty->segments)
        EXPECT_TRUE(s->x1 == 0 && s->y1 == 0 && s->x2 == 0 && s->y2 == 0);

    LineColliderComponent* loaded = scene.Line("Loaded", {0, 0}, {lineSegment{1, 2, 3, 4}});
    loaded->AddSegment();
    loaded->AddSegment();
    ASSERT_EQ(loaded->segments.size(), 3u);
    EXPECT_EQ(loaded->segments[1]->x2, 3.0f);
    EXPECT_EQ(loaded->segments[2]->y2, 4.0f);
    // addCount follows the calls made, here 2, while the list holds 3 because the loaded segment
    // is in it too.
    EXPECT_EQ(loaded->addCount, 2);
}

TEST(Colliders, ReflectedUnderFileKeys)
{
    struct Expect
    {
        const char* type;
        std::vector<const char*> keys;
    };
    for (const Expect& e : {Expect{"ColliderComponent", {"ColliderType", "isTrigger", "PlayerCanDodge"}},
                            Expect{"BoxColliderComponent", {"ColliderType", "isTrigger", "PlayerCanDodge", "size", "reflect"}},
                            Expect{"CircleColliderComponent", {"radius", "offset", "reflect"}},
                            Expect{"LineColliderComponent", {"Line Segments", "reflect"}},
                            Expect{"CollisionListComponent",
                                   {"Not Collide List", "Can Collide List", "Collision Objects", "Objects"}}})
    {
        rttr::type t = rttr::type::get_by_name(e.type);
        // An assertion rather than an expectation, because key lookups on an invalid type would
        // only bury the real failure.
        ASSERT_TRUE(t.is_valid()) << e.type;
        for (const char* key : e.keys)
            EXPECT_TRUE(t.get_property(key).is_valid()) << e.type << " " << key;
    }
    rttr::enumeration kinds = rttr::type::get_by_name("ColliderType").get_enumeration();
    EXPECT_EQ(kinds.name_to_value("Box").to_int(), 2);
    EXPECT_EQ(kinds.name_to_value("Line").to_int(), 1);

    // "ColliderType" is set only from its own enumeration type, never from a plain number.
    Scene scene;
    BoxColliderComponent* box = scene.Box("Crate", {0, 0}, {1, 1});
    // rttr reports a refused value through the returned bool, so the test checks both that result
    // and the unchanged type.
    EXPECT_FALSE(rttr::type::get_by_name("BoxColliderComponent").get_property("ColliderType").set_value(*box, 0));
    EXPECT_EQ(box->GetColliderType(), ColliderType::Box);
}
}
