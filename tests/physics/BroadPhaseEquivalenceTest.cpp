// The grid pass against the plain all-pairs pass: the same random scenes, built twice, run
// frame by frame through both; callbacks, contacts, positions, velocities and dodge marks must
// agree exactly, including everything the callbacks change in the middle of a pass.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "PhysicsFixtures.h"
#include "levels/LevelManager.h"
#include "physics/CollisionObjects.h"
#include "physics/CollisionUpdate.h"
#include "physics/CollisionVectorClear.h"

namespace
{
constexpr float Step = 1.0f / 60.0f;

// Takes the place of a dodge roll for the collision code: it answers the two queries from a plain
// flag, which Frame switches by frame number.
class DodgeMarkComponent : public Component
{
public:
    explicit DodgeMarkComponent(GameObject* parent) : Component(parent, "DodgeRollComponent") {}
    bool IsDodgeRoll() const override { return true; }
    bool IsDodging() const override { return dodging; }
    bool dodging = false;
};

class PlayerTagComponent : public Component
{
public:
    explicit PlayerTagComponent(GameObject* parent) : Component(parent, "PlayerBehaviorComponent") {}
    bool MarksPlayer() const override { return true; }
};

// One random scene. Built from a seed, so two builds are the same scene; what its callbacks do
// is drawn from its own generator in the order the callbacks come, so two runs that call back
// in the same order do the same things.
struct RandomScene
{
    Scene scene;
    std::vector<GameObject*> objects;  // every object made, in list order
    std::mt19937 react;
    // Stays null until object 3 is made. A scene has at least 20 objects, so it is set once
    // construction is done.
    DodgeMarkComponent* roll = nullptr;

    // The callbacks' generator gets a seed of its own, 7920 for seed 1, so its draws don't repeat
    // those that build the scene.
    explicit RandomScene(unsigned seed) : react(seed * 7919u + 1u)
    {
        // Everything about the scene comes from this one generator, so the order of draws is part
        // of the scene: a draw added or removed changes all that follows for the same seed.
        std::mt19937 rng(seed);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
        const char* names[] = {"Rock", "Enemy_Dash", "Enemy_Dummy", "Player_Bullet", "Well", "Tracker"};
        const char* archetypes[] = {"Rock", "Enemy_Dash", "Player_Bullet", "Well"};
        const int count = std::uniform_int_distribution<int>(20, 90)(rng);
        const float room = uniform(150.0f, 500.0f);  // small rooms crowd, large ones spread
        for (int k = 0; k < count; ++k)
        {
            const glm::vec2 at(uniform(-room, room), uniform(-room, room));
            std::string name = names[std::uniform_int_distribution<int>(0, 5)(rng)];
            if (name == "Tracker" && !chance(20))
                name = "Rock";
            // Every third object gets the suffix 0, so objects 3 and 6 may both be "Rock0", while
            // object 4 would be "Rock4".
            name += std::to_string(k % 3 == 0 ? 0 : k);  // some names repeat
            // Takes the number off again, so that these objects are called exactly "Tracker".
            if (name.rfind("Tracker", 0) == 0)
                name = "Tracker";
            ColliderComponent* c = nullptr;
            // Of ten values, six make a circle, three a box and one a set of line segments.
            const int shape = std::uniform_int_distribution<int>(0, 9)(rng);
            if (shape < 6)
            {
                auto* circle = scene.Circle(name, at, uniform(2.0f, 30.0f));
                if (chance(30))
                    circle->SetOffset({uniform(-15, 15), uniform(-15, 15)});
                c = circle;
            }
            else if (shape < 9)
            {
                glm::vec2 size(uniform(4.0f, 60.0f), uniform(4.0f, 60.0f));
                // About one box in twenty has a negative width, which both passes have to treat
                // alike.
                if (chance(5))
                    size.x = -size.x;
                c = scene.Box(name, at, size);
            }
            else
            {
                std::vector<lineSegment> walls;
                const int n = std::uniform_int_distribution<int>(1, 4)(rng);
                for (int s = 0; s < n; ++s)
                {
                    // A fifth of the walls are 200 to 900 units long and reach far from their
                    // object's position, where a search around that position alone would miss
                    // them.
                    const float len = chance(20) ? uniform(200.0f, 900.0f) : uniform(10.0f, 120.0f);
                    const float a = uniform(0.0f, 6.2831f);
                    const glm::vec2 p(uniform(-40, 40), uniform(-40, 40));
                    walls.push_back(lineSegment{p.x, p.y, p.x + len * std::cos(a), p.y + len * std::sin(a)});
                }
                c = scene.Line(name, at, walls);
            }
            GameObject* o = c->GetParent();
            o->SetArchetypeName(archetypes[std::uniform_int_distribution<int>(0, 3)(rng)]);
            c->SetTrigger(chance(15));
            c->SetPlayerCanDodge(chance(30));
            PhysicsComponent* body = Scene::Physics(o);
            body->SetStatic(chance(25) ? 1 : 0);
            body->SetVelocity({uniform(-200, 200), uniform(-200, 200)});
            if (chance(15))
            {
                auto* list = scene.Add<CollisionListComponent>(o);
                // The two flags are drawn separately, so lists with both, one or neither of them
                // occur.
                list->SetNotCollide(chance(50));
                list->SetCanCollide(chance(50));
                list->SetObjects({{archetypes[std::uniform_int_distribution<int>(0, 3)(rng)],
                                   static_cast<unsigned>(std::uniform_int_distribution<int>(0, 2)(rng))}});
            }
            if (k == 3)
            {
                // A player with a dodge roll that dodges now and then.
                o->SetName("Player");
                scene.Add<PlayerTagComponent>(o);
                roll = scene.Add<DodgeMarkComponent>(o);
                c->SetPlayerCanDodge(true);
            }
            // The callback keeps a pointer to this scene, so a RandomScene must not be copied or
            // moved once built. Objects left without a probe collide without reacting.
            if (chance(85))
                scene.Probe(o)->react = [this, o](GameObject* other) { React(o, other); };
            if (chance(20))
                o->ClearActiveFlag();  // idle in a pool until a callback switches it on
            objects.push_back(o);
        }
    }

    // Draws from the callbacks' generator, and may return the calling object itself, an idle one
    // or one already dropped from the scene's list.
    GameObject* Any() { return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(react)]; }

    // Changes the scene while a pass is still running. Values 0 to 11 of 40 do something, so
    // roughly 70 percent of the callbacks change nothing. Each call uses up random numbers, so one
    // callback missing or out of order in either run shifts the later reactions and soon shows in
    // the compared state.
    void React(GameObject* self, GameObject* other)
    {
        switch (std::uniform_int_distribution<int>(0, 39)(react))
        {
        case 0:
        case 1:
            // Moves an object that need not be part of the current pair, so a position noted at
            // the start of the pass is no longer true.
            Scene::Transform(Any())->SetTranslation({std::uniform_real_distribution<float>(-300, 300)(react), 0.0f});
            break;
        case 2:
            // Puts the other object almost on top of this one, so the pair overlaps again later in
            // the pass.
            Scene::Transform(other)->SetTranslation(Scene::Transform(self)->GetTranslation() + glm::vec2(3, 1));
            break;
        case 3:
            self->SetActive(false);
            break;
        case 4:
        case 5:
        {
            // An object that was idle when the pass began may join it here, right at the place of
            // a collision.
            GameObject* woken = Any();
            woken->SetActive(true);
            Scene::Transform(woken)->SetTranslation(Scene::Transform(self)->GetTranslation());
            break;
        }
        case 6:
            self->MarkForDestroy();
            break;
        case 7:
            self->RemoveComponent("CircleColliderComponent");
            break;
        case 8:
            // Shortens the list that Frame handed to the running pass. The object stays in
            // objects, so State goes on reporting it.
            scene.list.erase(std::remove(scene.list.begin(), scene.list.end(), self), scene.list.end());
            break;
        case 9:
            // Triples the size in the middle of a pass: a radius of 30 becomes 90 and reaches
            // neighbours it couldn't touch before.
            if (auto* circle = other->Get<CircleColliderComponent>("CircleColliderComponent"))
                circle->SetRadius(circle->GetRadius() * 3.0f);
            break;
        case 10:
            // One case in 40 and then one in 5, so about one callback in 200 asks the pass to stop
            // early.
            if (std::uniform_int_distribution<int>(0, 4)(react) == 0)
                CollisionUpdate::SetAbort(true);
            break;
        case 11:
            // Adds a circle even to an object that already has a collider, so objects with more
            // than one occur.
            scene.Add<CircleColliderComponent>(self)->SetRadius(25.0f);
            break;
        default:
            break;
        }
    }

    void Frame(bool grid, int frame)
    {
        if (roll)
            roll->dodging = frame % 5 == 1;
        CollisionVectorClear::UpdateObjects(scene.list, Step);
        if (grid)
            CollisionUpdate::UpdateObjects(scene.list, Step);
        else
            CollisionUpdate::UpdateObjectsAllPairs(scene.list, Step);
        // Walks objects and not the scene's list, so an object that a callback took off the list
        // keeps moving in both runs.
        for (GameObject* o : objects)
        {
            if (o->IsActive())
                Scene::Physics(o)->Update(Step);
        }
        // Deferred deletions wait until the pass and the movement above are over, so neither meets
        // an object freed halfway.
        GameObjectFactory::FlushDeferredDeletes();
    }

    // Everything the passes decide, as text, with objects named by their place in the scene.
    std::string State()
    {
        // The two scenes hold different objects at different addresses, so contacts are compared
        // by index.
        std::map<GameObject*, int> place;
        for (size_t k = 0; k < objects.size(); ++k)
            place[objects[k]] = static_cast<int>(k);
        std::string out;
        for (const std::string& line : scene.log)
            out += line + "\n";
        // Emptied on each call, so the text covers only the callbacks since the previous one.
        scene.log.clear();
        for (size_t k = 0; k < objects.size(); ++k)
        {
            GameObject* o = objects[k];
            char text[200];
            const glm::vec2 p = Scene::Transform(o)->GetTranslation();
            const glm::vec2 v = Scene::Physics(o)->GetVelocity();
            // %a writes the exact value in hexadecimal. Two runs that differ in the last bit give
            // different text, where a rounded decimal could hide it.
            std::snprintf(text, sizeof text, "#%zu %a %a v %a %a", k, p.x, p.y, v.x, v.y);
            out += text;
            if (ColliderComponent* c = FindCollisionParts(o).collider)
            {
                out += c->IsDodged() ? " dodged" : "";
                out += " contacts";
                // Contacts are written in stored order, without sorting, so a different order
                // fails the test too. A contact from outside the scene prints as -1.
                for (GameObject* other : c->contacts)
                    out += " " + std::to_string(place.count(other) ? place[other] : -1);
            }
            out += "\n";
        }
        return out;
    }
};

class BroadPhaseEquivalence : public testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override
    {
        CollisionUpdate construct;
        CollisionUpdate::SetEnabled(true);
        LevelSwitchPending = false;
    }
    void TearDown() override
    {
        // Both switches are static and outlast the test, and a callback may have left the abort
        // request set.
        CollisionUpdate::SetEnabled(false);
        CollisionUpdate::SetAbort(false);
    }
};

TEST_P(BroadPhaseEquivalence, SameContactsOrderAndPositionsAsAllPairs)
{
    RandomScene grid(GetParam());
    RandomScene plain(GetParam());
    // Proves the two builds equal before any pass runs, so a later difference comes from the
    // passes. It also empties both logs.
    ASSERT_EQ(grid.State(), plain.State());
    for (int frame = 0; frame < 30; ++frame)
    {
        grid.Frame(true, frame);
        plain.Frame(false, frame);
        const std::string expected = plain.State();
        // Stops at the first frame that differs, since the frames after it would differ as a mere
        // consequence.
        ASSERT_EQ(grid.State(), expected) << "seed " << GetParam() << ", frame " << frame;
    }
}

// The upper end is excluded: seeds 1 to 120, each run for 30 frames.
INSTANTIATE_TEST_SUITE_P(Seeds, BroadPhaseEquivalence, testing::Range(1u, 121u));
}
