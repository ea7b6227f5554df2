/*
 * Checks when an emitter emits, which particle of its pool it takes, and what becomes of the pool
 * when it is rebuilt, released or destroyed. Make writes an archetype and clones an emitter from
 * it; the tests then drive it through Update or the Emit calls and look at the particles directly.
 * Type 0 emits at a steady rate, type 1 emits the whole pool at once, and type 2 is used where the
 * test asks for each emission itself. Objects taken out of use are freed at the end of the frame,
 * so several tests call EndFrame before their last checks.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include "ParticleTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/ParticleEffect.h"
#include "particles/StartingVelocityEffect.h"
#include "physics/PhysicsComponent.h"

namespace
{
class Emitter : public ParticlesTest
{
protected:
    // A world object of a fresh emitter archetype (cloned from its prototype and initialised).
    EmitterComponent* Make(int type, int count, float lifetime = 1.0f, float rate = 0.0f,
                           const std::string& effects = "[]")
    {
        WriteEmitterArchetype("TestEmitter", type, "TestParticle", lifetime, count, rate, effects);
        // The archetype name is the same in every call, so the prototype must be read again;
        // otherwise a second Make could clone the settings of the first.
        GameObjectFactory::ReloadPrototype("TestEmitter");
        object = Create("TestEmitter");
        return EmitterOf(object);
    }

    static int Live(EmitterComponent* e)
    {
        int n = 0;
        for (Particle& p : e->GetParticles())
            n += p.IsActive() ? 1 : 0;
        return n;
    }

    GameObject* object = nullptr;
};

// Ten a second for 0.25 s owes 2.5 particles: two are emitted and 0.5 is carried over. The next
// 0.25 s brings that to 3, for five in all. The life of 10 s keeps any from ending meanwhile.
TEST_F(Emitter, ContinuousEmissionKeepsWhatIsOwed)
{
    EmitterComponent* e = Make(0, 20, 10.0f, 10.0f);
    ASSERT_NE(e, nullptr);
    e->Update(0.25f);
    EXPECT_EQ(Live(e), 2);
    EXPECT_FLOAT_EQ(e->GetAccumulator(), 0.5f);
    e->Update(0.25f);
    EXPECT_EQ(Live(e), 5);
}

TEST_F(Emitter, ANegativeRateOwesNothingThatLaterEmissionWouldPayOff)
{
    EmitterComponent* e = Make(0, 20, 10.0f, 0.0f);
    ASSERT_NE(e, nullptr);
    e->SetEmitRate(-1.0f);
    EXPECT_FLOAT_EQ(e->GetEmitRate(), 0.0f) << "the setter keeps the old rate";
    // A full second at this rate would owe -20. If that were kept, the 2.5 earned below would
    // leave -17.5 and nothing would be emitted.
    e->emitRate = -20.0f; // the editor's field writes it directly
    e->Update(1.0f);
    EXPECT_EQ(Live(e), 0);
    EXPECT_GE(e->GetAccumulator(), 0.0f);
    e->emitRate = 10.0f;
    e->Update(0.25f);
    EXPECT_EQ(Live(e), 2);
}

// EmitOne walks a cursor through the pool. Within the pool it takes the next particle whether live
// or not; past the end it starts over if the first particle is idle, and otherwise returns null.
TEST_F(Emitter, TheRingRetakesALiveParticleWhichKeepsItsLife)
{
    EmitterComponent* e = Make(2, 2, 1.0f);
    ASSERT_NE(e, nullptr);
    auto* t = object->Get<TransformComponent>("TransformComponent");
    GameObject* first = e->EmitOne({0.0f, 1.0f});
    ASSERT_NE(first, nullptr);
    GameObject* second = e->EmitOne({0.0f, 1.0f});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    e->Update(0.5f); // both age
    // Ends the first particle by hand while the second stays live with 0.5 s left, which a common
    // lifetime would not give.
    e->GetParticles()[0].object->SetActive(false); // the first is idle again
    e->GetParticles()[0].lifeLeft = 0.0f;
    t->SetTranslation({100.0f, 0.0f});
    EXPECT_EQ(e->EmitOne({1.0f, 0.0f}), first) << "past the end the ring goes back to an idle first particle";
    // Moved away from the emitter, so that the next emission can be seen to bring it back.
    e->GetParticles()[1].transform->SetTranslation({-50.0f, -50.0f});
    EXPECT_EQ(e->EmitOne({1.0f, 0.0f}), second) << "the cursor takes the live second particle anyway";
    EXPECT_EQ(e->GetParticles()[1].transform->GetTranslation(), glm::vec2(100.0f, 0.0f)) << "moved back";
    EXPECT_FLOAT_EQ(e->GetParticles()[1].lifeLeft, 0.5f) << "its remaining life is kept";
    EXPECT_EQ(e->EmitOne({1.0f, 0.0f}), nullptr) << "past the end with a live first particle";
    // Asked again, the answer is still null: a failed call does not move the cursor on to the live
    // particles.
    EXPECT_EQ(e->EmitOne({1.0f, 0.0f}), nullptr);
    // Ends both particles, which have 1 s and 0.5 s left, so the ring can start over.
    e->Update(1.0f);
    EXPECT_EQ(e->EmitOne({1.0f, 0.0f}), first);
}

TEST_F(Emitter, BurstEmitsTheWholePoolWheneverTheFirstParticleIsIdle)
{
    EmitterComponent* e = Make(1, 4, 1.0f);
    ASSERT_NE(e, nullptr);
    e->Update(0.01f);
    EXPECT_EQ(Live(e), 4);
    e->Update(0.5f);
    EXPECT_EQ(Live(e), 4) << "nothing more while the first particle lives";
    // The particles have 0.49 s left, since a particle already ages in the frame that emits it.
    // The first one is still live when emission is decided, so the pool ends in this frame and is
    // emitted again in the next.
    e->Update(0.6f);
    EXPECT_EQ(Live(e), 0) << "all ended in this frame";
    e->Update(0.01f);
    EXPECT_EQ(Live(e), 4);

    // The burst is decided by the first particle, and an empty pool has none to look at.
    EmitterComponent* empty = Make(1, 0, 1.0f);
    ASSERT_NE(empty, nullptr);
    empty->Update(0.1f);
    EXPECT_TRUE(empty->GetParticles().empty());
}

TEST_F(Emitter, APausedObjectEmitsOnlyWithTheEditorToggleButItsParticlesLiveOn)
{
    EmitterComponent* e = Make(0, 10, 1.0f, 10.0f,
                               R"([{"name": "ScaleChangeEffect", "ScaleCount": 2, "Scales": [[1, 1], [3, 3]]}])");
    ASSERT_NE(e, nullptr);
    e->Update(0.1f);
    ASSERT_EQ(Live(e), 1);
    object->SetRunning(false);
    // The particle has 0.9 s left from its first frame, so 0.4 s remain after this one.
    e->Update(0.5f);
    EXPECT_EQ(Live(e), 1) << "no emission while the object is not running";
    Particle& p = e->GetParticles()[0];
    EXPECT_FLOAT_EQ(p.lifeLeft, 0.4f) << "ageing goes on";
    // The scale of 1.2 is a tenth of the way from 1 to 3. That matches the age of 0.1 s before
    // this frame's ageing, not the 0.6 s after it.
    EXPECT_FLOAT_EQ(p.transform->GetScale().x, 1.0f + 2.0f * 0.1f) << "effects go on";
    e->editorEmitToggle = true;
    e->Update(0.1f);
    // One more particle for 0.1 s at ten a second. The half second spent paused was not saved up,
    // or five others would have come with it.
    EXPECT_EQ(Live(e), 2);
}

TEST_F(Emitter, EmitAllAndEmitCountStartFromTheObject)
{
    EmitterComponent* e = Make(2, 5, 1.0f);
    ASSERT_NE(e, nullptr);
    object->Get<TransformComponent>("TransformComponent")->SetTranslation({12.0f, 34.0f});
    // Zero and negative counts emit nothing.
    e->EmitCount(0);
    e->EmitCount(-3);
    EXPECT_EQ(Live(e), 0);
    e->EmitCount(2);
    EXPECT_EQ(Live(e), 2);
    e->EmitAll();
    EXPECT_EQ(Live(e), 5);
    for (Particle& p : e->GetParticles())
        EXPECT_EQ(p.transform->GetTranslation(), glm::vec2(12.0f, 34.0f));
}

// A clone has particles of its own but uses the prototype's effect objects, so a property set on
// an effect through one emitter changes it for the others that share it.
TEST_F(Emitter, EffectsAreFoundByNameAndSharedWithClones)
{
    EmitterComponent* e = Make(2, 3, 1.0f, 0.0f, R"([{"name": "StartingVelocityEffect", "Velocity": [0, 50]}])");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->onEmitEffects.size(), 1u);
    ParticleEffect* velocity = e->onEmitEffects[0];
    EXPECT_EQ(velocity->emitter, e) << "pointed at the clone";
    GameObject* prototype = GameObjectFactory::FindPrototype("TestEmitter");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(EmitterOf(prototype)->onEmitEffects[0], velocity) << "the prototype's effect object";
    EXPECT_EQ(e->GetParticles().size(), 3u);
    EXPECT_NE(e->GetParticles()[0].object, EmitterOf(prototype)->GetParticles()[0].object) << "a pool of its own";

    // Adding a name that is already listed returns the existing effect and leaves the list as long
    // as it was.
    EXPECT_EQ(e->AddEffect("StartingVelocityEffect"), velocity);
    ParticleEffect* scale = e->AddEffect("RandomScale");
    EXPECT_EQ(e->AddEffect("RandomScale"), scale);
    EXPECT_EQ(e->onEmitEffects.size(), 2u);
    e->RemoveOnEmitEffect("RandomScale");
    EXPECT_EQ(e->onEmitEffects.size(), 1u);
    // Removal takes the effect out of this emitter's list without deleting it, so the pointer can
    // still be read here.
    EXPECT_EQ(scale->name, "RandomScale") << "the removed effect lives on for emitters sharing it";

    GameObject* particle = e->EmitOne({1.0f, 0.0f});
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->Get<PhysicsComponent>("PhysicsComponent")->GetVelocity(), glm::vec2(0.0f, 50.0f));
}

TEST_F(Emitter, AnUnknownEffectThrowsTheRegistrationMessageAndAFileSkipsIt)
{
    // The first two entries yield no effect and are left out of the list; reading goes on to the
    // third.
    EmitterComponent* e = Make(2, 1, 1.0f, 0.0f,
                               R"([{"name": "NoSuchEffect"}, {"name": "Component"}, {"name": "OffsetEffect", "Offset": [1, 2]}])");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->onEmitEffects.size(), 1u);
    EXPECT_EQ(e->onEmitEffects[0]->name, "OffsetEffect");
    const std::string errors = NewErrors();
    EXPECT_NE(errors.find("Registration for NoSuchEffect is missing the register wrapper call."), std::string::npos)
        << errors;
    try
    {
        // The name of a class that is not an effect is refused like an unknown one. Called
        // directly, AddEffect throws, so callers other than the file reader have to expect the
        // exception.
        e->AddEffect("TransformComponent");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Registration for TransformComponent is missing the register wrapper call.");
    }
}

// The key in the file does not decide the list: code that looks for an effect read from "Update
// Effects" must search onEmitEffects.
TEST_F(Emitter, EffectsReadUnderUpdateEffectsLandInOnEmitEffects)
{
    WriteArchetype("UpdateListed", R"({"name": "UpdateListed", "Components": [{"componentName": "TransformComponent"},
        {"componentName": "EmitterComponent", "Emitter Type": 2, "Max Particles": 1,
         "Update Effects": [{"name": "GravityEffect", "Distance to floor": 5.0}]}]})");
    GameObject* o = Create("UpdateListed");
    EmitterComponent* e = EmitterOf(o);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->updateEffects.empty());
    ASSERT_EQ(e->onEmitEffects.size(), 1u);
    EXPECT_EQ(e->onEmitEffects[0]->name, "GravityEffect");
}

TEST_F(Emitter, AMissingParticleArchetypeFallsBackAsTheSetterSays)
{
    EmitterComponent* e = Make(2, 2, 1.0f);
    ASSERT_NE(e, nullptr);
    e->SetParticleObject("Particle_Spark");
    EXPECT_EQ(e->GetParticleObject(), "Particle_Spark");
    // Kept to show that a refused name does not rebuild the pool: the same object must still be
    // there afterwards.
    GameObject* before = e->GetParticles()[0].object;
    EXPECT_EQ(before->GetArchetypeName(), "Particle_Spark");
    e->SetParticleObject("NoSuchParticle");
    EXPECT_EQ(e->GetParticleObject(), "Particle_Spark") << "the current archetype exists: nothing changes";
    EXPECT_EQ(e->GetParticles()[0].object, before);
    // The path leads back to the folder of the archetypes, so it is the form of the name that is
    // refused.
    e->SetParticleObject("../GameObjectArchetypes/TestParticle");
    EXPECT_EQ(e->GetParticleObject(), "Particle_Spark") << "not an archetype name";

    WriteArchetype("Doomed", R"({"name": "Doomed", "Components": [{"componentName": "TransformComponent"},
        {"componentName": "PhysicsComponent"}]})");
    e->SetParticleObject("Doomed");
    // The file goes after the emitter has taken the name, so at the next call neither the wanted
    // nor the current archetype can be found.
    std::remove("GameObjectArchetypes/Doomed.json");
    e->SetParticleObject("NoSuchParticle");
    EXPECT_EQ(e->GetParticleObject(), "TestParticle") << "neither exists: the default particle";
    EXPECT_EQ(e->GetParticles()[0].object->GetArchetypeName(), "TestParticle");
}

TEST_F(Emitter, RebuildingAPoolFreesTheOldObjectsAtTheEndOfTheFrame)
{
    EmitterComponent* e = Make(2, 3, 1.0f);
    ASSERT_NE(e, nullptr);
    // After the end of the frame these pointers are dangling; until then they are compared with
    // the world list but not followed.
    std::vector<GameObject*> old;
    for (Particle& p : e->GetParticles())
        old.push_back(p.object);
    e->SetMaxParticles(2);
    for (GameObject* o : old)
        EXPECT_FALSE(InWorld(o)) << "out of the world list at once";
    EXPECT_EQ(e->GetParticles().size(), 2u);
    for (Particle& p : e->GetParticles())
    {
        EXPECT_TRUE(InWorld(p.object));
        EXPECT_FALSE(p.IsActive());
    }
    EndFrame(); // the old objects are freed here (the sanitizer build checks no one touches them)
    // The cache of physics components is rebuilt with the pool and keeps its length and order, so
    // an index means the same particle in both.
    EXPECT_EQ(e->GetPhysicsCache().size(), 2u);
    EXPECT_EQ(e->GetPhysicsCache()[1], e->GetParticles()[1].physics);
}

struct CountCase
{
    int count;
    bool accepted;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.count;
}

class EmitterPoolSize : public Emitter, public testing::WithParamInterface<CountCase>
{
};

// A refused count leaves the 3 particles from Make in place. The cases -1 and 10001 lie just
// outside the limits, and 0 is a valid, empty pool.
TEST_P(EmitterPoolSize, IsRefusedOutsideZeroToTenThousandWithAMessage)
{
    EmitterComponent* e = Make(2, 3, 1.0f);
    ASSERT_NE(e, nullptr);
    NewErrors();
    e->SetMaxParticles(GetParam().count);
    EXPECT_EQ(e->GetMaxParticles(), GetParam().accepted ? GetParam().count : 3);
    EXPECT_EQ(e->GetParticles().size(), static_cast<size_t>(e->GetMaxParticles()));
    // Both sides are booleans: the message must appear when the count is refused and must be
    // absent when it is taken.
    EXPECT_EQ(NewErrors().find("\"Max Particles\"") != std::string::npos, !GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Counts, EmitterPoolSize,
                         testing::Values(CountCase{-1, false}, CountCase{0, true}, CountCase{5, true},
                                         CountCase{10001, false}));

TEST_F(Emitter, DestructionMarksTheParticlesUnlessALevelOwnsThem)
{
    EmitterComponent* e = Make(2, 2, 1.0f);
    ASSERT_NE(e, nullptr);
    std::vector<GameObject*> particles{e->GetParticles()[0].object, e->GetParticles()[1].object};
    GameObjectFactory::DestroyObject(object);
    // The emitter goes first (its particles are marked then); the end of the frame then frees
    // the marked particles themselves, so the marks are looked at in between.
    GameObjectFactory::FlushDeferredDeletes();
    for (GameObject* p : particles)
        EXPECT_TRUE(p->IsMarkedForDestroy());
    EndFrame();
    // The particles have been freed by now, so just their addresses are looked up.
    for (GameObject* p : particles)
        EXPECT_FALSE(InWorld(p));

    EmitterComponent* kept = Make(2, 2, 1.0f);
    ASSERT_NE(kept, nullptr);
    kept->SetKeepParticles(true);
    // Fetched before the object is destroyed, as the emitter and its list go with it.
    GameObject* owned = kept->GetParticles()[0].object;
    GameObjectFactory::DestroyObject(object);
    EndFrame();
    EXPECT_FALSE(owned->IsMarkedForDestroy());
    // With the keep flag set, destroying the emitter neither marks its particles nor takes them
    // out of the world; whoever set the flag has to see to them.
    EXPECT_TRUE(InWorld(owned));
}

TEST_F(Emitter, DeactivateAndReleaseTakeTheParticlesOutOfSightAndOutOfTheWorld)
{
    EmitterComponent* e = Make(2, 2, 1.0f);
    ASSERT_NE(e, nullptr);
    e->EmitAll();
    e->DeactivateAllParticles();
    EXPECT_EQ(Live(e), 0);
    e->EmitAll();
    // Unlike deactivation, this removes the objects from the world list and their sprites from
    // drawing. It frees nothing: the pool entries still point to them.
    e->ReleaseParticles();
    for (Particle& p : e->GetParticles())
    {
        EXPECT_FALSE(InWorld(p.object));
        EXPECT_FALSE(p.sprite->listed);
        GameObjectFactory::AddObject(p.object); // handed back for the teardown
    }
}

TEST_F(Emitter, InSingleObjectModeUpdatesItsParticleObjects)
{
    EmitterComponent* e = Make(2, 1, 5.0f, 0.0f, R"([{"name": "StartingVelocityEffect", "Velocity": [10, 0]}])");
    ASSERT_NE(e, nullptr);
    GameObject* p = e->EmitOne({1.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // In this mode the emitter's Update also updates the particle objects, so the single call
    // below moves the particle by 10 x 0.1 = 1.
    GameObjectFactory::SingleObjectMode = true;
    e->Update(0.1f);
    EXPECT_NEAR(p->Get<TransformComponent>("TransformComponent")->GetTranslation().x, 1.0f, 1e-5f);
}
}
