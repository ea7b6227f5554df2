/*
 * Builds what the effect tests work on: an emitter cloned from an archetype written on the spot,
 * and an ImGui frame held open for as long as its object lives. MakeEmitter replaces the fixture's
 * object and emitter, so later calls act on the newest one.
 */
#include "EffectTestSupport.h"

#include <imgui.h>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "physics/PhysicsComponent.h"

void EffectTest::SetUp()
{
    ParticlesTest::SetUp();
    // A skip in the base fixture does not end this function by itself.
    if (IsSkipped())
        return;
    MakeEmitter(4);
}

EmitterComponent* EffectTest::MakeEmitter(int count, float lifetime, const std::string& particle)
{
    // A fresh name per call keeps an earlier call's prototype from being cloned.
    static int made = 0;
    const std::string name = "EffectEmitter" + std::to_string(made++);
    WriteEmitterArchetype(name, 2, particle, lifetime, count, 0.0f);
    object = Create(name);
    emitter = EmitterOf(object);
    EXPECT_NE(emitter, nullptr);
    return emitter;
}

PhysicsComponent* EffectTest::PhysicsOf(GameObject* particle)
{
    return particle ? particle->Get<PhysicsComponent>("PhysicsComponent") : nullptr;
}

TransformComponent* EffectTest::TransformOf(GameObject* particle)
{
    return particle ? particle->Get<TransformComponent>("TransformComponent") : nullptr;
}

SpriteComponent* EffectTest::SpriteOf(GameObject* particle)
{
    return particle ? particle->Get<SpriteComponent>("SpriteComponent") : nullptr;
}

ImGuiFrame::ImGuiFrame()
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1920.0f, 1080.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Fetching the pixels builds the font atlas, which NewFrame needs without a renderer back end.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
    ImGui::Begin("Effect");
}

ImGuiFrame::~ImGuiFrame()
{
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext();
}
