/*
 * Breaks its object at the first touch of something that carries a bullet or projectile component:
 * it may drop one object chosen by weight, plays a sound, sets off the emitter and makes the
 * sprite transparent. The object itself is not destroyed here. Init has to run first, as it finds
 * the sound component and loads its table. Update puts the collision list and the sprite into
 * their unbroken state once, and OnCollision fetches them itself if it comes earlier.
 */
#include "behaviors/BreakableBehaviorComponent.h"

#include <cstring>
#include <stdexcept>

#include <imgui.h>

#include "audio/SoundComponent.h"
#include "behaviors/BulletBehaviorComponent.h"
#include "behaviors/ProjectileBehaviorComponent.h"
#include "core/GameError.h"
#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "core/Utilities.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "particles/EmitterComponent.h"
#include "physics/CollisionListComponent.h"

namespace
{
std::string NameOf(const GameObject* object)
{
    return object ? object->GetName() : std::string("?");
}
}

BreakableBehaviorComponent::BreakableBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

BreakableBehaviorComponent::BreakableBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
    auto* source = dynamic_cast<BreakableBehaviorComponent*>(prototype);
    if (!source)
        return;
    // Only the settings are copied. The cached component pointers are left out because they would
    // lead to the prototype's components, not to those of the new parent.
    SetDropChance(source->dropChance);
    SetDroppableCount(source->droppableCount);
    namesAndChances = source->namesAndChances;
}

void BreakableBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
    AddDependency(SoundComponent::ClassName);
    AddDependency(SpriteComponent::ClassName);
    AddDependency(CollisionListComponent::ClassName);
}

void BreakableBehaviorComponent::Init()
{
    sound = dynamic_cast<SoundComponent*>(GetDependency(SoundComponent::ClassName));
    // Sound is the one dependency that must exist; a missing sprite, transform or collision list
    // is just skipped where it would be used.
    if (!sound)
        throw GameError("Breakable Object Sound in Init is NULL");
    // Has to come before LoadSounds, which loads only names already in the table, and has to match
    // the name OnCollision plays.
    sound->AddSound("PotBreakSFX");
    sound->LoadSounds();
    broken = false;
    if (parent)
    {
        // The emitter is optional, so it is looked up on the parent and not declared as a
        // dependency. With both automatic modes off, emission is left to EmitAll at the break.
        if (auto* emitter = parent->Get<EmitterComponent>())
        {
            emitter->SetEmitOnPlay(false);
            emitter->SetEmitContinuously(false);
        }
    }
}

void BreakableBehaviorComponent::Update(float)
{
    // Runs only while the pointer is null. Repeating it, or the sprite step below, every frame
    // would undo what OnCollision sets at the break.
    if (!collisionList)
    {
        collisionList = dynamic_cast<CollisionListComponent*>(GetDependency(CollisionListComponent::ClassName));
        if (collisionList)
        {
            collisionList->SetCanCollide(false);
            collisionList->SetNotCollide(false);
        }
    }
    if (!sprite)
    {
        sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
        if (sprite)
        {
            glm::vec4 tint = sprite->GetTint();
            tint.a = 1.0f;
            sprite->SetTint(tint);
        }
    }
}

int BreakableBehaviorComponent::PickEntry(const std::vector<Entry>& entries, unsigned int draw)
{
    // Summed in 64 bits, because two weights of 3000000000 already overflow 32.
    unsigned long long total = 0;
    for (const Entry& e : entries)
        total += e.second;
    if (total == 0)
        return -1;
    // Walks the weights, taking each one off until the rest falls inside an entry. Weights 3, 0, 5
    // and draw 12 leave 12 % 8 = 4: 3 is not above 4, leaving 1; 0 is not above 1; 5 is, so the
    // result is 2. The strict comparison keeps an entry of weight 0 from being picked.
    unsigned long long left = draw % total;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].second > left)
            return static_cast<int>(i);
        left -= entries[i].second;
    }
    return -1;
}

void BreakableBehaviorComponent::Drop()
{
    unsigned long long total = 0;
    for (const Entry& e : namesAndChances)
        total += e.second;
    if (total == 0)
    {
        ReportErrorOnce("Pot " + NameOf(parent) + ": \"Names and Chances\" is empty or all its weights are 0; it drops nothing");
        return;
    }
    // RandomInt takes an int, so the total is held to the largest one. A draw equal to the total
    // does no harm, as the modulo in PickEntry turns it into 0.
    const int capped = total > 0x7fffffffULL ? 0x7fffffff : static_cast<int>(total);
    const int draw = RandomInt(0, capped);
    const int index = PickEntry(namesAndChances, static_cast<unsigned int>(draw < 0 ? 0 : draw));
    Level* level = GetCurrentLevel();
    if (index < 0 || !level)
        return;
    const std::string& name = namesAndChances[static_cast<size_t>(index)].first;
    GameObject* drop = level->CreateObject(name);
    if (!drop)
    {
        ReportErrorOnce("Pot " + NameOf(parent) + ": the drop \"" + name + "\" cannot be made");
        return;
    }
    auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    auto* theirs = drop->Get<TransformComponent>();
    if (own && theirs)
    {
        // The drop lies at the pot's position and one higher in Z: a pot at Z 4 gives a drop at Z
        // 5. If either transform is missing, the drop stays where it was created.
        theirs->SetTranslation(own->GetTranslation());
        theirs->SetDynamicZ(false);
        theirs->SetZ(own->GetZ() + 1);
    }
}

void BreakableBehaviorComponent::OnCollision(GameObject* other)
{
    // Without this test a second shot, or the same one still touching, would roll for another drop
    // and play the sound again.
    if (broken || !other)
        return;
    if (!other->GetComponent(BulletBehaviorComponent::ClassName) &&
        !other->GetComponent(ProjectileBehaviorComponent::ClassName))
        return;
    const float r = RandomFloat(0.0f, 1.0f);
    // The comparison is strict: a chance of 0 drops nothing even when r is 0, and a chance of 0.25
    // drops for r = 0.1 but not for r = 0.25.
    if (dropChance > r)
        Drop();
    broken = true;
    if (sound)
        sound->PlaySound("PotBreakSFX");
    if (parent)
    {
        if (auto* emitter = parent->Get<EmitterComponent>())
            emitter->EmitAll();
    }
    if (!collisionList)
        collisionList = dynamic_cast<CollisionListComponent*>(GetDependency(CollisionListComponent::ClassName));
    if (collisionList)
        collisionList->SetCanCollide(true);
    if (!sprite)
        sprite = dynamic_cast<SpriteComponent*>(GetDependency(SpriteComponent::ClassName));
    if (sprite)
    {
        glm::vec4 tint = sprite->GetTint();
        // Alpha 0 hides the sprite but leaves the object in place, whose sound and emitter have
        // just been started.
        tint.a = 0.0f;
        sprite->SetTint(tint);
    }
}

void BreakableBehaviorComponent::ShowEditor()
{
    // Corrected before the cast below, where a negative count would turn into a huge size.
    if (droppableCount < 1)
        droppableCount = 1;
    // New entries start with weight 0, so they cannot be drawn until they are given a chance.
    namesAndChances.resize(static_cast<size_t>(droppableCount), Entry(std::string(), 0u));
    for (size_t i = 0; i < namesAndChances.size(); ++i)
    {
        char buffer[100];
        std::strncpy(buffer, namesAndChances[i].first.c_str(), sizeof(buffer) - 1);
        buffer[sizeof(buffer) - 1] = '\0';
        const std::string objectLabel = "Object #" + std::to_string(i);
        if (ImGui::InputText(objectLabel.c_str(), buffer, sizeof(buffer)))
            namesAndChances[i].first = buffer;
        // InputInt edits a signed int, so the weight goes through a copy, and a negative entry is
        // stored as 0 instead of wrapping to a huge weight.
        int weight = static_cast<int>(namesAndChances[i].second);
        const std::string chanceLabel = "Chance #" + std::to_string(i);
        if (ImGui::InputInt(chanceLabel.c_str(), &weight, 1, 100))
            namesAndChances[i].second = static_cast<unsigned int>(weight < 0 ? 0 : weight);
    }
}

void RegisterBreakableBehaviorComponent()
{
    using namespace rttr;
    using B = BreakableBehaviorComponent;
    ComponentClass<B>(B::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Drop Chance", &B::GetDropChance, &B::SetDropChance)
        .property("Number of Droppable Objects", &B::GetDroppableCount, &B::SetDroppableCount)
        .property("Names and Chances", &B::GetNamesAndChances, &B::SetNamesAndChances);
}
