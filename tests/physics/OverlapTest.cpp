/*
 * Pins down when two colliders count as overlapping and where a wall leaves the circle or box that
 * meets it. The pair table asks TestOverlap in both directions on static bodies, so only the
 * answer matters there. The wall tests then compare positions, first through
 * PushCircleOutOfSegment directly and afterwards through TestOverlap, where static bodies and
 * trigger walls must stay put.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"
#include "physics/OverlapTests.h"

namespace
{
// One shape of a pair: kind, position, size (radius in x for circles), circle offset, segments.
struct Shape
{
    char kind;  // 'c' circle, 'b' box, 'l' line
    glm::vec2 position;
    glm::vec2 size;
    glm::vec2 offset{0.0f, 0.0f};
    std::vector<lineSegment> segments{};
};

// The text in "what" also becomes the test's name through CaseName, so it has to stay unique
// within the table once punctuation and spaces have turned into '_'.
struct PairCase
{
    const char* what;
    Shape a;
    Shape b;
    bool overlap;
};

// Any kind other than 'c' and 'b' is built as a line. The scene owns the object behind the
// returned collider, so the pointer is good only while that scene lives.
ColliderComponent* Make(Scene& scene, const Shape& s, const std::string& name)
{
    switch (s.kind)
    {
    case 'c':
    {
        CircleColliderComponent* c = scene.Circle(name, s.position, s.size.x);
        c->SetOffset(s.offset);
        return c;
    }
    case 'b':
        return scene.Box(name, s.position, s.size);
    default:
        return scene.Line(name, s.position, s.segments);
    }
}

class PairOverlap : public testing::TestWithParam<PairCase>
{
};

// Every pair answers the same whichever collider is asked; bodies are made static so that the
// wall pushes leave the second question the same as the first.
TEST_P(PairOverlap, AtTheBoundary)
{
    const PairCase& c = GetParam();
    Scene scene;
    ColliderComponent* a = Make(scene, c.a, "A");
    ColliderComponent* b = Make(scene, c.b, "B");
    // Scene adds only the transform and the collider itself, so this relies on the object having
    // gained a PhysicsComponent along with its collider.
    Scene::Physics(a->GetParent())->SetStatic(1);
    Scene::Physics(b->GetParent())->SetStatic(1);
    EXPECT_EQ(a->TestOverlap(b), c.overlap) << c.what << " (A asked)";
    EXPECT_EQ(b->TestOverlap(a), c.overlap) << c.what << " (B asked)";
}

const lineSegment Floor{-100.0f, 0.0f, 100.0f, 0.0f};

INSTANTIATE_TEST_SUITE_P(
    Shapes, PairOverlap,
    testing::Values(
        // Circle against circle: touching counts.
        PairCase{"circles touching", {'c', {0, 0}, {10, 0}}, {'c', {20, 0}, {10, 0}}, true},
        PairCase{"circles just apart", {'c', {0, 0}, {10, 0}}, {'c', {20.001f, 0}, {10, 0}}, false},
        PairCase{"circles just inside", {'c', {0, 0}, {10, 0}}, {'c', {19.99f, 0}, {10, 0}}, true},
        PairCase{"circle offset counts", {'c', {0, 0}, {10, 0}, {50, 0}}, {'c', {70, 0}, {10, 0}}, true},
        // Box against circle: the box reaches size * 1.91 / 2 from its centre, the circle's
        // offset is not used.
        PairCase{"box side reached far out", {'b', {0, 0}, {100, 100}}, {'c', {98, 0}, {5, 0}}, true},
        PairCase{"box side touching", {'b', {0, 0}, {100, 100}}, {'c', {100.5f, 0}, {5, 0}}, true},
        PairCase{"box side just apart", {'b', {0, 0}, {100, 100}}, {'c', {100.51f, 0}, {5, 0}}, false},
        PairCase{"box corner inside", {'b', {0, 0}, {100, 100}}, {'c', {98, 98}, {5, 0}}, true},
        PairCase{"box corner gap", {'b', {0, 0}, {100, 100}}, {'c', {99.5f, 99.5f}, {5, 0}}, false},
        PairCase{"box ignores circle offset", {'b', {0, 0}, {10, 10}}, {'c', {0, 0}, {5, 0}, {500, 0}}, true},
        // Box against box: positions are lower-left corners, a shared edge is no overlap.
        PairCase{"boxes sharing an edge", {'b', {0, 0}, {10, 10}}, {'b', {10, 0}, {10, 10}}, false},
        PairCase{"boxes just inside", {'b', {0, 0}, {10, 10}}, {'b', {9.9f, 0}, {10, 10}}, true},
        PairCase{"boxes sharing a top edge", {'b', {0, 0}, {10, 10}}, {'b', {0, 10}, {10, 10}}, false},
        // Circle against a wall.
        PairCase{"circle touching wall", {'c', {0, 10}, {10, 0}}, {'l', {0, 0}, {}, {}, {Floor}}, true},
        PairCase{"circle just off wall", {'c', {0, 10.01f}, {10, 0}}, {'l', {0, 0}, {}, {}, {Floor}}, false},
        PairCase{"circle beyond wall end", {'c', {111, 0}, {10, 0}}, {'l', {0, 0}, {}, {}, {Floor}}, false},
        PairCase{"circle on wall end", {'c', {110, 0}, {10, 0}}, {'l', {0, 0}, {}, {}, {Floor}}, true},
        PairCase{"wall moves with its object", {'c', {0, 55}, {10, 0}}, {'l', {0, 50}, {}, {}, {Floor}}, true},
        PairCase{"zero-length wall is a point",
                 {'c', {0, 10}, {10, 0}}, {'l', {0, 0}, {}, {}, {lineSegment{0, 0, 0, 0}}}, true},
        PairCase{"zero-length wall just apart",
                 {'c', {0, 10.01f}, {10, 0}}, {'l', {0, 0}, {}, {}, {lineSegment{0, 0, 0, 0}}}, false},
        // Box against a wall: only edges crossing the wall count.
        PairCase{"box across wall", {'b', {0, 0}, {20, 20}}, {'l', {0, 0}, {}, {}, {Floor}}, true},
        PairCase{"box edge on wall", {'b', {0, 10}, {20, 20}}, {'l', {0, 0}, {}, {}, {Floor}}, true},
        PairCase{"box just above wall", {'b', {0, 10.01f}, {20, 20}}, {'l', {0, 0}, {}, {}, {Floor}}, false},
        PairCase{"wall wholly inside box",
                 {'b', {0, 0}, {20, 20}}, {'l', {0, 0}, {}, {}, {lineSegment{-5, 0, 5, 0}}}, false},
        // Walls never meet walls.
        PairCase{"wall on wall", {'l', {0, 0}, {}, {}, {Floor}}, {'l', {0, 0}, {}, {}, {lineSegment{0, -5, 0, 5}}},
                 false}),
    CaseName());

TEST(SegmentsIntersect, EndsIncludedParallelNever)
{
    const lineSegment s{0, 0, 10, 0};
    EXPECT_TRUE(SegmentsIntersect(s, {5, -5}, {5, 5}));
    EXPECT_TRUE(SegmentsIntersect(s, {10, 0}, {10, 5}));  // touching an end
    EXPECT_FALSE(SegmentsIntersect(s, {10.01f, -5}, {10.01f, 5}));
    // Lying on top of each other is still no intersection. A box resting on a wall can count as
    // touching all the same, because its side edges end on the wall and ends are included.
    EXPECT_FALSE(SegmentsIntersect(s, {0, 0}, {10, 0}));  // collinear
    EXPECT_FALSE(SegmentsIntersect(s, {0, 1}, {10, 1}));  // parallel
}

// Where a wall pushes a circle (radius 10): out to the radius from the closest point.
struct PushCase
{
    const char* what;
    glm::vec2 centre;
    glm::vec2 offset;
    lineSegment segment;
    glm::vec2 expected;  // the object's translation afterwards
};

class WallPush : public testing::TestWithParam<PushCase>
{
};

TEST_P(WallPush, OutToTheRadius)
{
    const PushCase& c = GetParam();
    Scene scene;
    CircleColliderComponent* circle = scene.Circle("Ball", c.centre, 10.0f);
    circle->SetOffset(c.offset);
    GameObject* o = circle->GetParent();
    EXPECT_TRUE(PushCircleOutOfSegment(circle, Scene::Physics(o), Scene::Transform(o), c.segment));
    const glm::vec2 p = Scene::Transform(o)->GetTranslation();
    // A centre on the wall has no direction to be pushed in, and a zero-length wall has no length
    // to divide by; either could turn the translation into NaN.
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.what;
}

// For "past the end", the closest point to (103, 4) is the end (100, 0). The difference (3, 4) has
// length 5 and is stretched to 10, giving (6, 8) and so (106, 8). For "with offset", the circle's
// centre is (0, 5) and goes to (0, 10), so the object itself ends at (0, 5). The rows whose centre
// lies on the wall expect no movement, yet the call must still return true.
INSTANTIATE_TEST_SUITE_P(
    Pushes, WallPush,
    testing::Values(PushCase{"from above", {0, 5}, {0, 0}, Floor, {0, 10}},
                    PushCase{"from below", {30, -2}, {0, 0}, Floor, {30, -10}},
                    PushCase{"with offset", {0, 0}, {0, 5}, Floor, {0, 5}},
                    PushCase{"past the end, from the end point", {103, 4}, {0, 0}, Floor, {106, 8}},
                    PushCase{"centre on the wall stays", {50, 0}, {0, 0}, Floor, {50, 0}},
                    PushCase{"zero-length wall pushes from its point", {0, 6}, {0, 0}, lineSegment{0, 0, 0, 0}, {0, 10}},
                    PushCase{"zero-length wall under the centre", {3, 4}, {0, 0}, lineSegment{3, 4, 3, 4}, {3, 4}}),
    CaseName());

// The start (0, 5) is that of the "from above" row, where a movable circle goes to (0, 10).
TEST(WallPush, StaticCircleStaysButIsReported)
{
    Scene scene;
    CircleColliderComponent* circle = scene.Circle("Ball", {0, 5}, 10.0f);
    LineColliderComponent* wall = scene.Line("Wall", {0, 0}, {Floor});
    Scene::Physics(circle->GetParent())->SetStatic(1);
    EXPECT_TRUE(circle->TestOverlap(wall));
    EXPECT_EQ(Scene::Position(circle), glm::vec2(0, 5));
}

TEST(WallPush, CornerSeesTheFirstPush)
{
    // A floor and a wall meeting at the origin; the second wall is tested from where the first
    // push left the circle.
    Scene scene;
    // The floor pushes (4, 3) up to (4, 10); the upright wall then finds the closest point (0, 10)
    // and pushes to (10, 10). Placing the circle from its starting point again would give (10, 3).
    CircleColliderComponent* circle = scene.Circle("Ball", {4, 3}, 10.0f);
    LineColliderComponent* corner =
        scene.Line("Corner", {0, 0}, {lineSegment{0, 0, 100, 0}, lineSegment{0, 0, 0, 100}});
    EXPECT_TRUE(circle->TestOverlap(corner));
    const glm::vec2 p = Scene::Position(circle);
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 10.0f, 1e-4f);
}

TEST(WallPush, TriggerWallReportsWithoutPushing)
{
    Scene scene;
    CircleColliderComponent* circle = scene.Circle("Ball", {0, 5}, 10.0f);
    LineColliderComponent* wall = scene.Line("Wall", {0, 0}, {Floor});
    wall->SetTrigger(true);
    EXPECT_TRUE(circle->TestOverlap(wall));
    EXPECT_EQ(Scene::Position(circle), glm::vec2(0, 5));
}

TEST(BoxWall, BoxGoesBackToWhereItWas)
{
    Scene scene;
    BoxColliderComponent* box = scene.Box("Crate", {0, 30}, {20, 20});
    LineColliderComponent* wall = scene.Line("Wall", {0, 0}, {Floor});
    PhysicsComponent* body = Scene::Physics(box->GetParent());
    body->SetVelocity({0, -250});
    body->Update(0.1f);  // from (0, 30) to (0, 5): across the wall
    // The step has to have happened for the rest to mean anything. At (0, 5) the box reaches from
    // y = -5 to 15, across the wall, and the overlap sends it back to the position Update
    // remembered.
    ASSERT_EQ(Scene::Position(box), glm::vec2(0, 5));
    EXPECT_TRUE(box->TestOverlap(wall));
    EXPECT_EQ(Scene::Position(box), glm::vec2(0, 30));

    // Static: reported, not moved.
    body->SetStatic(1);
    // The last step remembered (0, 30), so staying at (0, 5) shows that being static prevents the
    // return.
    Scene::Transform(box->GetParent())->SetTranslation({0, 5});
    EXPECT_TRUE(wall->TestOverlap(box));
    EXPECT_EQ(Scene::Position(box), glm::vec2(0, 5));
}

TEST(BoxWall, TriggerEndsTheWalkAtTheFirstTouch)
{
    Scene scene;
    BoxColliderComponent* box = scene.Box("Crate", {0, 5}, {20, 20});
    LineColliderComponent* wall = scene.Line("Wall", {0, 0}, {Floor, lineSegment{0, -100, 0, 100}});
    // No Update runs in this test, so the remembered position is written directly. It differs from
    // the current one, which makes an unwanted return visible: the box would land at (0, 30).
    Scene::Physics(box->GetParent())->previousPosition = {0, 30};
    wall->SetTrigger(true);
    EXPECT_TRUE(box->TestOverlap(wall));
    EXPECT_EQ(Scene::Position(box), glm::vec2(0, 5));
}

// Both circles sit on the same spot and would overlap as ordinary circles, so a false answer can
// only come from the kind that b claims to have.
TEST(ColliderDispatch, KindOutsideTheTableOrNotTheClassGivesNoOverlap)
{
    Scene scene;
    CircleColliderComponent* a = scene.Circle("A", {0, 0}, 10.0f);
    CircleColliderComponent* b = scene.Circle("B", {0, 0}, 10.0f);
    b->SetColliderType(static_cast<ColliderType>(7));
    EXPECT_FALSE(a->TestOverlap(b));
    EXPECT_FALSE(b->TestOverlap(a));
    // A circle that claims to be a box is not read as one.
    b->SetColliderType(ColliderType::Box);
    EXPECT_FALSE(a->TestOverlap(b));
}
}
