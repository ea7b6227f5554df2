/*
 * Makes one sample of each creatable component class and particle effect by walking the reflected
 * classes derived from Component and ParticleEffect. Build first calls Release, so it can be
 * repeated, then fills ComponentBoy, takes it out of the drawing and light lists, and creates the
 * effects with its emitter. effectList holds plain pointers to what heldEffects owns, so the two
 * are filled and cleared together.
 */
#include "editor/ComponentCatalogue.h"

#include <algorithm>

#include <rttr/type>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/SpriteComponent.h"
#include "particles/EmitterComponent.h"
#include "particles/ParticleEffect.h"

ComponentCatalogue::~ComponentCatalogue()
{
    Release();
}

void ComponentCatalogue::Release()
{
    // The effects were made with the emitter of componentBoy, so they go before it.
    effectList.clear();
    heldEffects.clear();
    if (componentBoy)
    {
        // The sprite and light lists let go of the object before it is deleted, or they could keep
        // a dangling pointer.
        GraphicsEngine::RemoveSprite(componentBoy);
        LightManager::RemoveLight(componentBoy);
        delete componentBoy;
        componentBoy = nullptr;
    }
}

void ComponentCatalogue::Build()
{
    Release();
    componentBoy = GameObjectFactory::NewObject("ComponentBoy", true);
    std::vector<Component*>& list = componentBoy->GetComponents();
    for (const rttr::type& type : rttr::type::get<Component>().get_derived_classes())
    {
        // Classes without a registered constructor that takes just a GameObject* are passed over.
        if (!type.get_constructor({rttr::type::get<GameObject*>()}).is_valid())
            continue;
        if (Component* component = CreateComponentByName(type.get_name().to_string(), componentBoy))
            list.push_back(component);
    }
    // The catalogue never shows in the world.
    if (auto* light = componentBoy->Get<LightSourceComponent>())
        LightManager::RemoveLightById(light->GetLightId());
    if (auto* sprite = componentBoy->Get<SpriteComponent>())
        GraphicsEngine::RemoveSpriteById(sprite->GetSpriteId());
    GraphicsEngine::RemoveSprite(componentBoy);
    LightManager::RemoveLight(componentBoy);

    EmitterComponent* emitter = componentBoy->Get<EmitterComponent>("EmitterComponent");
    for (const rttr::type& type : rttr::type::get<ParticleEffect>().get_derived_classes())
    {
        rttr::variant made = type.create({emitter});
        bool ok = false;
        std::shared_ptr<ParticleEffect> effect;
        if (made.is_valid())
            effect = made.convert<std::shared_ptr<ParticleEffect>>(&ok);
        // A class that could not be created, or whose result does not convert to a shared_ptr, is
        // left out.
        if (!ok || !effect)
            continue;
        effectList.push_back(effect.get());
        heldEffects.push_back(std::move(effect));
    }

    std::sort(list.begin(), list.end(),
              [](const Component* a, const Component* b) { return a->GetComponentName() < b->GetComponentName(); });
}
