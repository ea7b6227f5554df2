/*
 * Ties a light's settings to its object and keeps the light listed with LightManager for as long
 * as it should shine. Construction lists it unless the parent is deferred, activation changes add
 * or remove it, and destruction takes it out so that the list keeps no dangling pointer. Init
 * fetches the transform that Update then follows, so until Init has run the position stays as it
 * was set or copied.
 */
#include "graphics/LightSourceComponent.h"

#include <imgui.h>

#include "core/GameObject.h"
#include "core/Locks.h"
#include "core/TransformComponent.h"
#include "graphics/DebugLines.h"
#include "graphics/LightManager.h"

DebugLines* LightDebugLines = nullptr;

LightSourceComponent::LightSourceComponent(GameObject* parent) : Component(parent, ClassName)
{
    // With a deferred parent the light stays out of the list here; OnObjectActiveChanged can add
    // it later.
    if (!(parent && parent->IsDeferred()))
        LightManager::AddLightSource(this);
}

LightSourceComponent::LightSourceComponent(Component* prototypeComponent, GameObject* parent)
    : Component(parent, ClassName)
{
    auto* prototype = static_cast<LightSourceComponent*>(prototypeComponent);
    Component::operator=(*prototype);
    // The listed flag is deliberately absent from these copies: taken over as true, it would make
    // ListLight skip the new light.
    position = prototype->position;
    radius = prototype->radius;
    luminosity = prototype->luminosity;
    color = prototype->color;
    flicker = prototype->flicker;
    on = prototype->on;
    bloom = prototype->bloom;
    // The prototype's id and transform are not this light's.
    lightId = -1;
    transform = nullptr;
    if (!(parent && parent->IsDeferred()))
        LightManager::AddLightSource(this);
}

LightSourceComponent::~LightSourceComponent()
{
    LightManager::RemoveLightSource(this);
}

void LightSourceComponent::OnObjectActiveChanged(bool active)
{
    // AddLight and RemoveLight look up one light through the object, so only the first light
    // component acts and its siblings don't repeat the call.
    if (IsFirstOfItsClass())
        active ? LightManager::AddLight(parent) : LightManager::RemoveLight(parent);
}

void LightSourceComponent::OnObjectBecamePrototype()
{
    if (IsFirstOfItsClass())
        LightManager::RemoveLight(parent);
}

void LightSourceComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void LightSourceComponent::Init()
{
    transform = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
}

void LightSourceComponent::Update(float dt)
{
    if (transform)
        position = transform->GetTranslation();
    if (!LightDebugLines)
        return;
    // Written straight into the buffer every frame: a list of the end points made here would
    // allocate once per light and frame in play.
    LightDebugLines->Clear();
    const size_t ends = ShadowEndpointCount();
    for (size_t i = 0; i < ends; ++i)
        LightDebugLines->AddLine(position, ShadowEndpoint(i));
}

size_t LightSourceComponent::ShadowEndpointCount() const
{
    size_t casters = 0;
    {
        SpinLockGuard guard(LightListLock);
        casters = LightManager::ShadowCasters.size();
    }
    // Two ends per caster plus one extra pair: no casters give 2, three give 8. ShadowEndpoint
    // reads no list, so the index stays valid even if casters are added after the lock is
    // released.
    return 2 * (casters + 1);
}

glm::vec2 LightSourceComponent::ShadowEndpoint(size_t i) const
{
    return i % 2 == 0 ? glm::vec2(-500.0f, 0.0f) : glm::vec2(500.0f, 0.0f);
}

void LightSourceComponent::ShowEditor()
{
    // The widget edits four consecutive floats from r to a in a copy, which is stored only when it
    // reports a change.
    glm::vec4 edited = color;
    if (ImGui::ColorEdit4("Tint", &edited.r, 0x50000))
        color = edited;
}

void RegisterLightSourceComponent()
{
    using namespace rttr;
    // Position is not registered since Update takes it from the transform, nor are the id and
    // listed flag, which belong to the light list.
    ComponentClass<LightSourceComponent>(LightSourceComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Radius", &LightSourceComponent::radius)
        .property("Luminosity", &LightSourceComponent::luminosity)
        .property("Color", &LightSourceComponent::color)
        .property("Flicker", &LightSourceComponent::flicker)
        .property("On", &LightSourceComponent::on)
        .property("Bloom", &LightSourceComponent::bloom);
}
