/*
 * Runs a fixed pool of particles for one object: the setters build the pool, Update decides how
 * many emissions are due, and Emit reuses a particle, lets the effects shape it and starts its
 * life. Update then passes the live particles to the effects and advances the whole pool. Effect
 * objects are shared between emitters, so their emitter pointer is set again before each use. The
 * effects made by reflection sit in one holder list for the whole program, guarded by a lock. The
 * transform and physics caches follow the pool slot by slot and are rebuilt with it.
 */
#include "particles/EmitterComponent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <imgui.h>

#include "core/GameError.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightManager.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticlePools.h"

namespace
{
// Not of unit length; Emit normalises whatever direction it is given.
const glm::vec2 DefaultDirection{1.0f, 1.0f};

// Effects made by reflection come held by shared pointers; the holders are kept for the whole
// run, so an effect lives on for every emitter that shares it. Emitters are read on loading
// threads too.
std::mutex EffectHoldersLock;
std::vector<std::shared_ptr<ParticleEffect>>& EffectHolders()
{
    // Allocated once and never deleted, so the list stays usable while other static objects are
    // being destroyed at exit.
    static auto* holders = new std::vector<std::shared_ptr<ParticleEffect>>();
    return *holders;
}

void HoldEffect(std::shared_ptr<ParticleEffect> effect)
{
    std::lock_guard<std::mutex> guard(EffectHoldersLock);
    EffectHolders().push_back(std::move(effect));
}

// Frees an effect: through its holder when reflection made it, else directly.
void FreeEffect(ParticleEffect* effect)
{
    {
        // The lock covers the search and the erase together, so no other thread can change the
        // list between them. Erasing drops the list's reference, and the effect dies with its last
        // shared pointer.
        std::lock_guard<std::mutex> guard(EffectHoldersLock);
        auto& holders = EffectHolders();
        auto it = std::find_if(holders.begin(), holders.end(),
                               [effect](const std::shared_ptr<ParticleEffect>& held) { return held.get() == effect; });
        if (it != holders.end())
        {
            holders.erase(it);
            return;
        }
    }
    // Reached only when no holder has the effect; deleting a held one would destroy it a second
    // time when its holder went.
    delete effect;
}

ParticleEffect* FindEffect(const std::vector<ParticleEffect*>& list, const std::string& name)
{
    for (ParticleEffect* e : list)
    {
        if (e && e->name == name)
            return e;
    }
    return nullptr;
}

// Scales to length 1, so (3, 4) becomes (0.6, 0.8). A zero vector comes back unchanged, which
// avoids dividing by zero.
glm::vec2 Normalised(const glm::vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? v / length : v;
}

// Indexed by the integer value of EmitterType, so the order has to match the enumeration.
const char* const TypeNames[] = {"Continuous", "Burst", "Control"};
}

EmitterComponent::EmitterComponent(GameObject* parent) : Component(parent, ClassName)
{
}

// Makes a clone with its own pool but the prototype's effect objects. The two effect lists are
// copied as pointers: adding to or removing from one emitter's list leaves the other's alone,
// while changing an effect's values shows in both.
EmitterComponent::EmitterComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    auto* source = dynamic_cast<EmitterComponent*>(prototype);
    // A prototype of another component type gives only the base class part.
    if (!source)
        return;
    emitterType = source->emitterType;
    emitOnPlay = source->emitOnPlay;
    emitContinuously = source->emitContinuously;
    maxParticleLifetime = source->maxParticleLifetime;
    emitRate = source->emitRate;
    particleObject = source->particleObject;
    keepParticles = source->keepParticles;
    editorEmitToggle = source->editorEmitToggle;
    updateEffects = source->updateEffects;
    onEmitEffects = source->onEmitEffects;
    for (ParticleEffect* e : updateEffects)
        e->emitter = this;
    for (ParticleEffect* e : onEmitEffects)
        e->emitter = this;
    // Comes last because the pool is built from the lifetime and the archetype copied above. The
    // particles themselves are never copied from the prototype.
    RebuildPool(source->maxParticles);
}

EmitterComponent::~EmitterComponent()
{
    // keepParticles holds back only this marking; the loop below runs either way.
    if (!keepParticles)
        ParticlePools::MarkListedObjectsForDestroy(ParticlePools::ObjectsOf(this));
    // Only those still in the pool: a pool rebuilt since has handed the old ones on.
    for (const Particle& p : pool)
    {
        if (p.object && std::find(ownParticleObjects.begin(), ownParticleObjects.end(), p.object) != ownParticleObjects.end())
            GameObjectFactory::DestroyObject(p.object);
    }
}

void EmitterComponent::OnObjectBecamePrototype()
{
    // Starts afresh, so a repeated call does not list an object twice. Particle objects that are
    // in the world list are left out, and the destructor does not destroy those directly.
    ownParticleObjects.clear();
    for (const Particle& p : pool)
    {
        if (p.object && !GameObjectFactory::InWorld(p.object))
            ownParticleObjects.push_back(p.object);
    }
}

void EmitterComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void EmitterComponent::Init()
{
    accumulator = 0.0f;
    // Makes the next emission search for an idle particle again before the pool is used as a ring.
    cursorReady = false;
    transform = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
}

// Works in a fixed order: emit what is due, run the effects on live particles, then advance every
// particle. A particle emitted in this call therefore already gets its first effect update here.
// Only the emission depends on the object running or the editor toggle; particles already alive go
// on either way.
void EmitterComponent::Update(float dt)
{
    if ((parent && parent->IsRunning()) || editorEmitToggle)
    {
        if (emitterType == EmitterType::Continuous)
        {
            // Collects fractions of a particle between frames. At 50 per second and a dt of 0.05
            // it gains 2.5: two are emitted and 0.5 stays for the next frame. A long frame emits
            // its whole backlog at once.
            accumulator += dt * emitRate;
            // The editor writes the rate directly, negative values included: nothing is owed then.
            if (!(accumulator > 0.0f))
                accumulator = 0.0f;
            while (accumulator >= 1.0f)
            {
                Emit(transform ? transform->GetTranslation() : glm::vec2(0.0f), DefaultDirection);
                accumulator -= 1.0f;
            }
        }
        else if (emitterType == EmitterType::Burst)
        {
            // Only the first slot is looked at, so a new burst can begin while other particles of
            // the last one are still alive.
            if (!pool.empty() && !pool.front().IsActive())
            {
                for (size_t i = 0; i < pool.size(); ++i)
                    Emit(transform ? transform->GetTranslation() : glm::vec2(0.0f), DefaultDirection);
            }
        }
    }

    // A negative maxParticles is raised to 0 first; converted to size_t as it is, it would become
    // a huge number.
    const size_t count = std::min(pool.size(), static_cast<size_t>(std::max(maxParticles, 0)));
    for (size_t i = 0; i < count; ++i)
    {
        Particle& p = pool[i];
        if (!p.IsActive())
            continue;
        // The effects are shared with the prototype and every clone: each works, and reports,
        // for the emitter that updates it now (the one it last served may be gone).
        for (ParticleEffect* e : updateEffects)
        {
            e->emitter = this;
            e->UpdateParticle(dt, p, static_cast<int>(i));
        }
        for (ParticleEffect* e : onEmitEffects)
        {
            e->emitter = this;
            e->UpdateParticle(dt, p, static_cast<int>(i));
        }
    }

    for (Particle& p : pool)
        p.Update(dt);

    // In this mode the particle objects are updated from here, idle ones included.
    if (GameObjectFactory::SingleObjectMode)
    {
        for (Particle& p : pool)
        {
            if (p.object)
                p.object->Update(dt);
        }
    }
}

GameObject* EmitterComponent::EmitOne(const glm::vec2& direction)
{
    return Emit(transform ? transform->GetTranslation() : glm::vec2(0.0f), direction);
}

void EmitterComponent::EmitAll()
{
    EmitCount(maxParticles);
}

// A count of zero or less emits nothing. A count above the pool size goes round the ring and takes
// the same particles again.
void EmitterComponent::EmitCount(int count)
{
    for (int i = 0; i < count; ++i)
        Emit(transform ? transform->GetTranslation() : glm::vec2(0.0f), DefaultDirection);
}

// The common end of all the ways to emit. Direction may have any length.
GameObject* EmitterComponent::Emit(const glm::vec2& position, const glm::vec2& direction)
{
    Particle* taken = ParticlePools::TakeNext(pool, cursor, cursorReady);
    // An empty pool ends here too. A particle lacking its object or transform is passed over
    // without trying another, so this emission is lost.
    if (!taken || !taken->object || !taken->transform)
        return nullptr;
    Particle& p = *taken;
    p.transform->SetTranslation(position);
    // Effects run in list order, after the particle is placed, so each one can read the emission
    // point and build on what the ones before it set.
    for (ParticleEffect* e : onEmitEffects)
    {
        e->emitter = this;
        e->OnEmit(p.object);
    }
    // Reads the position back instead of using the parameter, because an effect may have moved the
    // particle.
    p.Start(p.transform->GetTranslation(), Normalised(direction), false);
    return p.object;
}

// Looks in both lists first, so asking again for the same class returns the same object. A new one
// is built by its registered constructor, which takes the emitter.
ParticleEffect* EmitterComponent::AddEffect(const std::string& className)
{
    if (ParticleEffect* filed = FindEffect(onEmitEffects, className))
        return filed;
    if (ParticleEffect* filed = FindEffect(updateEffects, className))
        return filed;
    const rttr::type type = rttr::type::get_by_name(className);
    std::shared_ptr<ParticleEffect> made;
    if (type.is_valid() && type.is_derived_from(rttr::type::get<ParticleEffect>()))
    {
        EmitterComponent* self = this;
        rttr::variant result = type.create({self});
        bool ok = false;
        // The variant holds a shared pointer to the concrete class; it becomes one to the base
        // class only if that conversion was registered. Without it ok stays false and the call
        // ends in the error below.
        if (result.is_valid())
            made = result.convert<std::shared_ptr<ParticleEffect>>(&ok);
        if (!ok)
            made.reset();
    }
    if (!made)
        throw GameError("Registration for " + className + " is missing the register wrapper call.");
    // Taken before the move, which leaves made empty.
    ParticleEffect* effect = made.get();
    // Held before it is filed: InsertEffect may free it as a duplicate, and FreeEffect has to find
    // the holder then.
    HoldEffect(std::move(made));
    return InsertEffect(effect);
}

// Names are unique across both lists together, not within each. The caller must go on with the
// returned pointer, since the one passed in may have been freed.
ParticleEffect* EmitterComponent::InsertEffect(ParticleEffect* effect)
{
    if (!effect)
        return nullptr;
    ParticleEffect* filed = FindEffect(onEmitEffects, effect->name);
    if (!filed)
        filed = FindEffect(updateEffects, effect->name);
    if (filed)
    {
        // Filing the same object twice is harmless: it is returned as it is, not freed.
        if (filed != effect)
            FreeEffect(effect);
        return filed;
    }
    (effect->onEmit ? onEmitEffects : updateEffects).push_back(effect);
    return effect;
}

// Takes the effect off this emitter's list without freeing it, as clones may still use the same
// object.
void EmitterComponent::RemoveOnEmitEffect(const std::string& effectName)
{
    onEmitEffects.erase(std::remove_if(onEmitEffects.begin(), onEmitEffects.end(),
                                       [&](ParticleEffect* e) { return e && e->name == effectName; }),
                        onEmitEffects.end());
}

void EmitterComponent::RemoveUpdateEffect(const std::string& effectName)
{
    updateEffects.erase(std::remove_if(updateEffects.begin(), updateEffects.end(),
                                       [&](ParticleEffect* e) { return e && e->name == effectName; }),
                        updateEffects.end());
}

// Replaces every particle and makes pool, caches and ring position agree again. It takes count
// unchecked; SetMaxParticles does the range check before calling.
void EmitterComponent::RebuildPool(int count)
{
    transformCache.clear();
    physicsCache.clear();
    ParticlePools::RebuildPool(pool, count, maxParticleLifetime, 0.0f, particleObject, 1.0f, 1.0f, parent);
    maxParticles = count;
    // The old position belongs to the old pool and could lie past the end of a smaller one.
    cursorReady = false;
    cursor = 0;
    // One entry for each slot, null included, so an index means the same particle in the pool and
    // in both caches.
    for (const Particle& p : pool)
    {
        transformCache.push_back(p.transform);
        physicsCache.push_back(p.physics);
    }
}

void EmitterComponent::SetMaxParticles(int count)
{
    if (ParticlePools::AcceptPoolSize(count, maxParticles, parent))
        RebuildPool(count);
}

// An unknown name keeps the present archetype and pool if that archetype exists, and falls back to
// the default otherwise. Setting a known name rebuilds the pool even when it is the current one,
// so live particles are lost.
void EmitterComponent::SetParticleObject(std::string archetype)
{
    if (ParticlePools::ArchetypeExists(archetype))
        particleObject = archetype;
    else if (ParticlePools::ArchetypeExists(particleObject))
        return;
    else
        particleObject = DefaultParticleArchetype;
    RebuildPool(maxParticles);
}

// Needs no rebuild: existing particles get the new lifetime in place, and later pools are built
// with it.
void EmitterComponent::SetMaxParticleLifetime(float seconds)
{
    maxParticleLifetime = seconds;
    for (Particle& p : pool)
        p.SetLifetime(seconds);
}

void EmitterComponent::SetEmitRate(float rate)
{
    // Zero is accepted and stops continuous emission; NaN fails the comparison and is ignored as
    // well.
    if (rate >= 0.0f)
        emitRate = rate;
}

void EmitterComponent::DeactivateAllParticles()
{
    for (Particle& p : pool)
    {
        if (p.object)
            p.object->SetActive(false);
    }
}

// The pool keeps its pointers to the objects, so whoever takes them over must not delete them
// while this emitter still updates.
void EmitterComponent::ReleaseParticles()
{
    for (Particle& p : pool)
    {
        if (!p.object)
            continue;
        LightManager::RemoveLight(p.object);
        GraphicsEngine::RemoveSprite(p.object);
        GameObjectFactory::RemoveObject(p.object);
    }
}

void EmitterComponent::ShowEditor()
{
    // An object may carry several emitters: their widgets share labels.
    ImGui::PushID(this);
    const int current = static_cast<int>(emitterType);
    // A stored value outside the enumeration shows as the first name here, and the emitter type
    // itself stays as it was.
    if (ImGui::BeginCombo("Emitter Type", TypeNames[current >= 0 && current <= 2 ? current : 0]))
    {
        for (int i = 0; i < 3; ++i)
        {
            if (ImGui::Selectable(TypeNames[i], i == current))
                emitterType = static_cast<EmitterType>(i);
        }
        ImGui::EndCombo();
    }
    if (emitterType == EmitterType::Continuous)
        ImGui::InputFloat("Emit Rate (particles per second)", &emitRate, 0.0f, 0.0f, "%.3f");
    const glm::vec2 origin = transform ? transform->GetTranslation() : glm::vec2(0.0f);
    if (ImGui::Button("Test"))
    {
        GameObjectFactory::EnterSingleObjectMode(parent);
        if (GameObject* camera = GameObjectFactory::FindObjectByArchetype("CameraMain"))
        {
            if (auto* t = camera->Get<TransformComponent>())
                t->SetTranslation(origin + glm::vec2(250.0f, 0.0f));
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("Toggle Emit"))
        editorEmitToggle = !editorEmitToggle;
    ImGui::SameLine();
    if (ImGui::Button("Emit Once"))
        Emit(origin, DefaultDirection);
    ImGui::PopID();
}

void RegisterEmitterComponent()
{
    using namespace rttr;
    registration::enumeration<EmitterType>("Emitter Type")(value("Continuous", EmitterType::Continuous),
                                                           value("Burst", EmitterType::Burst),
                                                           value("Control", EmitterType::Control));
    // The raw pointer policy makes reflection return plain component pointers instead of shared
    // ones. The two effect lists are bound directly, so setting them through reflection does not
    // pass through InsertEffect and its name check.
    ComponentClass<EmitterComponent>(EmitterComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Emitter Type", &EmitterComponent::GetEmitterType, &EmitterComponent::SetEmitterType)
        .property("Particle Object", &EmitterComponent::GetParticleObject, &EmitterComponent::SetParticleObject)
        .property("Max Particle Lifetime", &EmitterComponent::GetMaxParticleLifetime,
                  &EmitterComponent::SetMaxParticleLifetime)
        .property("Max Particles", &EmitterComponent::GetMaxParticles, &EmitterComponent::SetMaxParticles)
        .property("Emit Rate", &EmitterComponent::GetEmitRate, &EmitterComponent::SetEmitRate)
        .property("On Emit Effects", &EmitterComponent::onEmitEffects)
        .property("Update Effects", &EmitterComponent::updateEffects)
        .method("AddEffect", &EmitterComponent::AddEffect);
}
