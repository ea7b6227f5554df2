#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>

#include "ParticleTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/Input.h"
#include "core/TransformComponent.h"
#include "particles/EmitterManagerComponent.h"
#include "particles/FootstepControllerComponent.h"
#include "particles/ObjectEmitterComponent.h"
#include "physics/PhysicsComponent.h"

namespace
{
constexpr int KeyG = 71;

// Keys held by the test instead of the window's.
class HeldKeys : public KeyStateSource
{
public:
    bool IsKeyDown(int key) override { return keys.count(key) > 0; }
    bool IsMouseDown(int) override { return false; }
    glm::dvec2 GetCursorPosition() override { return {0.0, 0.0}; }
    std::set<int> keys;
};

class ObjectEmitter : public ParticlesTest
{
protected:
    void SetUp() override
    {
        ParticlesTest::SetUp();
        SetKeyStateSource(&held);
        InputInit();
    }
    void TearDown() override
    {
        SetKeyStateSource(nullptr);
        InputInit();
        ParticlesTest::TearDown();
    }

    // A world object cloned from an archetype of a transform, a physics body and an object
    // emitter with these settings (JSON members), then more components.
    GameObject* Make(const std::string& settings, const std::string& more = "")
    {
        static int made = 0;
        const std::string name = "ObjectEmitter" + std::to_string(made++);
        WriteArchetype(name, "{\"name\": \"" + name + "\", \"Components\": [{\"componentName\": \"TransformComponent\"},"
                             "{\"componentName\": \"PhysicsComponent\"},"
                             "{\"componentName\": \"ObjectEmitterComponent\", \"name\": \"Dust\", " + settings + "}" +
                             more + "]}");
        object = Create(name);
        emitter = ObjectEmitterOf(object);
        EXPECT_NE(emitter, nullptr);
        return object;
    }

    // One frame of the object with the G key held or not; the input frame ends after it.
    void Frame(float dt, bool g = false)
    {
        if (g)
            held.keys.insert(KeyG);
        else
            held.keys.erase(KeyG);
        object->Update(dt);
        InputUpdate();
    }

    int Live() const
    {
        int n = 0;
        for (Particle& p : emitter->GetParticles())
            n += p.IsActive() ? 1 : 0;
        return n;
    }

    HeldKeys held;
    GameObject* object = nullptr;
    ObjectEmitterComponent* emitter = nullptr;
};

TEST_F(ObjectEmitter, AnglesReadInEitherOrderFollowTheSetterRule)
{
    WriteArchetype("MinFirst", R"J({"name": "MinFirst", "Components": [{"componentName": "TransformComponent"},
        {"componentName": "ObjectEmitterComponent", "Min Angle (Shape must be set to 1)": 30.0,
         "Max Angle (Shape must be set to 1)": 60.0}]})J");
    WriteArchetype("MaxFirst", R"J({"name": "MaxFirst", "Components": [{"componentName": "TransformComponent"},
        {"componentName": "ObjectEmitterComponent", "Max Angle (Shape must be set to 1)": 60.0,
         "Min Angle (Shape must be set to 1)": 30.0}]})J");
    ObjectEmitterComponent* minFirst = ObjectEmitterOf(Create("MinFirst"));
    ObjectEmitterComponent* maxFirst = ObjectEmitterOf(Create("MaxFirst"));
    EXPECT_NEAR(minFirst->GetMinAngle(), 0.0f, 1e-4f) << "refused while the max is 0";
    EXPECT_NEAR(minFirst->GetMaxAngle(), 60.0f, 1e-4f);
    EXPECT_NEAR(maxFirst->GetMinAngle(), 30.0f, 1e-4f);
    EXPECT_NEAR(maxFirst->GetMaxAngle(), 60.0f, 1e-4f);
    // The writer lists the max first, so what it writes reads back whole.
    const rttr::array_range<rttr::property> properties = rttr::type::get<ObjectEmitterComponent>().get_properties();
    int maxAt = -1;
    int minAt = -1;
    int i = 0;
    for (const rttr::property& p : properties)
    {
        if (p.get_name() == "Max Angle (Shape must be set to 1)")
            maxAt = i;
        if (p.get_name() == "Min Angle (Shape must be set to 1)")
            minAt = i;
        ++i;
    }
    EXPECT_LT(maxAt, minAt);
}

TEST_F(ObjectEmitter, SpeedIsStoredTimesAHundredAndStartsTheParticle)
{
    Make(R"J("Particle Speed": 5.0, "Max Particles": 2, "Shape (0:POINT 1:ANGLE 2:CIRCLE)": 1,
            "Max Angle (Shape must be set to 1)": 90.0, "Min Angle (Shape must be set to 1)": 90.0)J");
    EXPECT_FLOAT_EQ(emitter->GetParticleSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].speed, 500.0f);
    emitter->Emit({0.0f, 0.0f}, {0.0f, 2.0f});
    const glm::vec2 v = emitter->GetParticles()[0].physics->GetVelocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.y, 500.0f, 1e-3f);
}

TEST_F(ObjectEmitter, EmitsOnPlayForItsLifetimeAndGStartsItAgain)
{
    Make(R"J("Emit on Play": true, "Emitter Liftime": 2.0, "Max Particles": 50, "Emit Rate": 10.0,
            "Max Particle Lifetime": 0.05)J");
    EXPECT_TRUE(emitter->IsEmitting());
    for (int i = 0; i < 19; ++i)
        Frame(0.1f);
    EXPECT_TRUE(emitter->IsEmitting());
    Frame(0.1f);
    EXPECT_FALSE(emitter->IsEmitting()) << "2 s after Init";
    Frame(0.1f, true);
    EXPECT_TRUE(emitter->IsEmitting());
    EXPECT_NEAR(emitter->GetLifeTimer(), 1.9f, 1e-5f);
    Frame(0.1f, true);
    EXPECT_TRUE(emitter->IsEmitting()) << "a held key is no new press";
}

TEST_F(ObjectEmitter, EmittingContinuouslyGSwitchesForever)
{
    Make(R"J("Emit on Play": true, "Emit Continuously": true, "Max Particles": 5, "Emit Rate": 1.0)J");
    for (int i = 0; i < 6; ++i)
    {
        const bool before = emitter->IsEmitting();
        Frame(1.0f);
        Frame(1.0f, true);
        EXPECT_NE(emitter->IsEmitting(), before);
    }
}

struct PushCase
{
    bool apply;
    glm::vec2 direction;
    float power;
    float maximum;
    glm::vec2 acceleration;
};

void PrintTo(const PushCase& c, std::ostream* os)
{
    *os << (c.apply ? "force " : "no force ") << c.direction.x << "," << c.direction.y << " x " << c.power
        << " max " << c.maximum;
}

class ObjectEmitterForce : public ObjectEmitter, public testing::WithParamInterface<PushCase>
{
};

TEST_P(ObjectEmitterForce, PushesEveryLiveParticle)
{
    const PushCase& c = GetParam();
    char settings[1024];
    std::snprintf(settings, sizeof settings,
                  "\"Max Particles\": 1, \"Max Particle Lifetime\": 10.0, \"Apply Force\": %s, "
                  "\"Force Direction\": [%f, %f], \"Force Power\": %f, \"Maximum Force\": %f, "
                  "\"Force Changes Active Particle's Direction\": true",
                  c.apply ? "true" : "false", c.direction.x, c.direction.y, c.power, c.maximum);
    Make(settings);
    Particle& p = emitter->GetParticles()[0];
    emitter->EmitOne({1.0f, 0.0f});
    p.physics->SetAcceleration({30.0f, 40.0f});
    Frame(0.0f);
    EXPECT_NEAR(p.physics->GetAcceleration().x, c.acceleration.x, 1e-3f);
    EXPECT_NEAR(p.physics->GetAcceleration().y, c.acceleration.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Forces, ObjectEmitterForce,
                         testing::Values(PushCase{true, {0.0f, 0.0f}, 10.0f, -1.0f, {30.0f, 40.0f}},
                                         PushCase{true, {3.0f, 4.0f}, 10.0f, -1.0f, {36.0f, 48.0f}},
                                         PushCase{false, {3.0f, 4.0f}, 10.0f, -1.0f, {30.0f, 40.0f}},
                                         PushCase{false, {0.0f, 0.0f}, 0.0f, 0.0f, {0.0f, 0.0f}},
                                         PushCase{false, {0.0f, 0.0f}, 0.0f, 10.0f, {6.0f, 8.0f}}));

struct ShapeCase
{
    int shape;
    bool edge;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << "shape " << c.shape << (c.edge ? " from the edge" : "");
}

class ObjectEmitterShape : public ObjectEmitter, public testing::WithParamInterface<ShapeCase>
{
};

TEST_P(ObjectEmitterShape, PlacesAndAimsParticlesByItsShape)
{
    char settings[1024];
    std::snprintf(settings, sizeof settings,
                  "\"Shape (0:POINT 1:ANGLE 2:CIRCLE)\": %d, \"Emit From Edge (Circles Only)\": %s, "
                  "\"Circle Radius (Shape must be set to 2)\": 50.0, \"Max Angle (Shape must be set to 1)\": 100.0, "
                  "\"Min Angle (Shape must be set to 1)\": 80.0, \"Max Particles\": 40, \"Emit Rate\": 40.0, "
                  "\"Max Particle Lifetime\": 10.0, \"Particle Speed\": 1.0, \"Emit on Play\": true, "
                  "\"Emit Continuously\": true",
                  GetParam().shape, GetParam().edge ? "true" : "false");
    Make(settings);
    object->Get<TransformComponent>("TransformComponent")->SetTranslation({100.0f, 100.0f});
    emitter->Update(1.0f);
    ASSERT_EQ(Live(), 40);
    for (Particle& p : emitter->GetParticles())
    {
        const glm::vec2 d = p.transform->GetTranslation() - glm::vec2(100.0f, 100.0f);
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        const glm::vec2 v = p.physics->GetVelocity();
        const float angle = std::atan2(v.y, v.x) * 57.29578f;
        switch (GetParam().shape)
        {
        case 1:
            EXPECT_EQ(distance, 0.0f);
            EXPECT_GE(angle, 80.0f - 1e-3f);
            EXPECT_LE(angle, 100.0f + 1e-3f);
            break;
        case 2:
            if (GetParam().edge)
                EXPECT_NEAR(distance, 50.0f, 1e-3f);
            else
                EXPECT_LE(distance, 50.0f + 1e-3f);
            EXPECT_NEAR(d.x * v.y - d.y * v.x, 0.0f, 1e-1f) << "aimed away from the centre";
            break;
        default: // 0 and 3: from the point, any direction
            EXPECT_EQ(distance, 0.0f);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ObjectEmitterShape,
                         testing::Values(ShapeCase{0, false}, ShapeCase{1, false}, ShapeCase{2, true},
                                         ShapeCase{2, false}, ShapeCase{3, false}));

TEST_F(ObjectEmitter, ClonesHaveTheirOwnPoolsAndTheNameSetterKeepsAnExistingArchetype)
{
    Make(R"J("Object Name": "Particle_Spark", "Max Particles": 3, "Max Angle (Shape must be set to 1)": 40.0)J");
    GameObject* first = object;
    ObjectEmitterComponent* a = emitter;
    GameObject* second = Create(first->GetArchetypeName());
    ObjectEmitterComponent* b = ObjectEmitterOf(second);
    ASSERT_EQ(b->GetParticles().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(a->GetParticles()[i].object, b->GetParticles()[i].object);
    EXPECT_NEAR(b->GetMaxAngle(), 40.0f, 1e-4f);
    GameObject* before = b->GetParticles()[0].object;
    b->SetObjectName("Particle_Spark");
    EXPECT_EQ(b->GetParticles()[0].object, before) << "the current name: nothing happens";
    b->SetObjectName("NoSuchParticle");
    EXPECT_EQ(b->GetObjectName(), "Particle_Spark");
    EXPECT_EQ(b->GetParticles()[0].object, before);
    b->SetShape(7);
    EXPECT_EQ(b->GetShape(), 0);
}

TEST_F(ObjectEmitter, AManagerTurnsTheWindowWithTheObject)
{
    Make(R"J("Shape (0:POINT 1:ANGLE 2:CIRCLE)": 1)J",
         R"J(, {"componentName": "EmitterManagerComponent", "Emitter": "Dust", "Max. Relative Angle": 30.0,
               "Min. Relative Angle": -30.0})J");
    auto* manager = object->Get<EmitterManagerComponent>("EmitterManagerComponent");
    ASSERT_NE(manager, nullptr) << "clones carry the manager";
    EXPECT_EQ(manager->GetEmitter(), emitter) << "linked again on the clone";
    EXPECT_EQ(manager->GetEmitterName(), "Dust");
    manager->Update(0.0f);
    EXPECT_NEAR(emitter->GetMinAngle(), -120.0f, 1e-3f) << "the first frame sets only the min";
    EXPECT_NEAR(emitter->GetMaxAngle(), 0.0f, 1e-3f);
    manager->Update(0.0f);
    EXPECT_NEAR(emitter->GetMaxAngle(), -60.0f, 1e-3f);
    object->Get<TransformComponent>("TransformComponent")->SetRotation(1.5707964f);
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_NEAR(emitter->GetMinAngle(), -30.0f, 1e-3f);
    EXPECT_NEAR(emitter->GetMaxAngle(), 30.0f, 1e-3f);

    manager->SetEmitterName("Transform");
    EXPECT_EQ(manager->GetEmitter(), nullptr) << "not an object emitter";
    EXPECT_EQ(manager->GetEmitterName(), "");
}

TEST_F(ObjectEmitter, FootstepsEmitExactlyWhileTheObjectMoves)
{
    Make(R"J("Emit on Play": true, "Emit Continuously": true)J",
         R"J(, {"componentName": "FootstepControllerComponent", "Emitter": "Dust"})J");
    auto* steps = object->Get<FootstepControllerComponent>("FootstepControllerComponent");
    ASSERT_NE(steps, nullptr) << "clones carry the controller";
    ASSERT_EQ(steps->GetEmitter(), emitter);
    auto* physics = object->Get<PhysicsComponent>("PhysicsComponent");
    struct Step
    {
        glm::vec2 velocity;
        bool emitting;
    };
    const Step walk[] = {{{0.0f, 0.0f}, false}, {{0.0f, 0.0f}, false}, {{5.0f, 0.0f}, true},
                         {{-0.0f, 0.0f}, true}, {{0.0f, 0.0f}, false}, {{0.0f, 3.0f}, true}};
    for (const Step& s : walk)
    {
        physics->SetVelocity(s.velocity);
        steps->Update(0.0f);
        EXPECT_EQ(emitter->IsEmitting(), s.emitting) << s.velocity.x << "," << s.velocity.y;
    }
    EXPECT_NEAR(emitter->GetMaxAngle(), 100.0f, 1e-3f);
    EXPECT_NEAR(emitter->GetMinAngle(), 80.0f, 1e-3f);
}

TEST_F(ObjectEmitter, ItsParticlesAreMarkedForDestructionWithIt)
{
    Make(R"J("Max Particles": 2)J");
    std::vector<GameObject*> particles{emitter->GetParticles()[0].object, emitter->GetParticles()[1].object};
    GameObjectFactory::DestroyObject(object);
    EndFrame();
    EndFrame();
    for (GameObject* p : particles)
        EXPECT_FALSE(InWorld(p));
}
}
