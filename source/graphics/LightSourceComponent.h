#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"

class DebugLines;
class TransformComponent;

// The lights' debug line buffer, made by the engine at start-up (null until then): every light
// writes its shadow lines into it each frame.
extern DebugLines* LightDebugLines;

// A 2D point light at its object's position. Only lights that are on and have a luminosity
// reach the shaders; "Bloom" makes the object's own sprite glow.
class LightSourceComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<LightSourceComponent>() finds it by it.
    static inline const std::string ClassName = "LightSourceComponent";
    bool UpdatesWhilePaused() const override { return true; }

    explicit LightSourceComponent(GameObject* parent);
    LightSourceComponent(Component* prototype, GameObject* parent);
    ~LightSourceComponent() override;

    void Update(float dt) override;
    void Init() override;
    void ShowEditor() override;
    void AddDependencies() override;
    // The first LightSourceComponent of an object joins the list when the object is switched on and
    // leaves it when it is switched off or becomes a prototype.
    void OnObjectActiveChanged(bool active) override;
    void OnObjectBecamePrototype() override;

    // The ends of the shadow lines drawn from the light into the debug buffer: two per shadow
    // caster and two more, alternately left and right of the light.
    size_t ShadowEndpointCount() const;
    glm::vec2 ShadowEndpoint(size_t i) const;
    int GetLightId() const { return lightId; }

    glm::vec2 position{0.0f, 0.0f};
    float radius = 0.0f;
    float luminosity = 0.0f;
    // -1 until the light list takes the light, so that removal by id never hits another light.
    int lightId = -1;
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.0f};
    float flicker = 0.0f;
    bool on = true;
    bool bloom = true;
    TransformComponent* transform = nullptr;
    // Light-list bookkeeping, under LightListLock.
    bool listed = false;

    RTTR_ENABLE(Component)
};

void RegisterLightSourceComponent();
