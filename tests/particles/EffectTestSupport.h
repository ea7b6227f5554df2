#pragma once
#include <string>

#include <rttr/type>

#include "ParticleTestSupport.h"
#include "particles/EmitterComponent.h"
#include "particles/ParticleEffect.h"

class PhysicsComponent;
class SpriteComponent;
class TransformComponent;

// A "Control" emitter on a world object, with effects added by class name as a file reads them,
// their properties set through reflection by their keys.
class EffectTest : public ParticlesTest
{
protected:
    void SetUp() override;
    EmitterComponent* MakeEmitter(int count, float lifetime = 1.0f, const std::string& particle = "TestParticle");
    ParticleEffect* Add(const std::string& className) { return emitter->AddEffect(className); }
    template <class T> static void Set(ParticleEffect* effect, const char* key, const T& value)
    {
        rttr::property property = rttr::type::get(*effect).get_property(key);
        ASSERT_TRUE(property.is_valid()) << key;
        ASSERT_TRUE(property.set_value(effect, value)) << key;
    }
    GameObject* EmitOne() { return emitter->EmitOne({1.0f, 0.0f}); }
    static PhysicsComponent* PhysicsOf(GameObject* particle);
    static TransformComponent* TransformOf(GameObject* particle);
    static SpriteComponent* SpriteOf(GameObject* particle);

    GameObject* object = nullptr;
    EmitterComponent* emitter = nullptr;
};

// A Dear ImGui frame without a window back end: the effects' editor panels draw into it.
class ImGuiFrame
{
public:
    ImGuiFrame();
    ~ImGuiFrame();
};
