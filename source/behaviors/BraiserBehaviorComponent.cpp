/*
 * Makes the fire objects in the first update that has a current level, keeps them inactive, and
 * activates and places them in the first update that finds lit set. A collision only sets lit, so
 * the fires appear with the next update. The flags created and shown let each of the two steps run
 * once. Names, offsets and fires belong together by index.
 */
#include "behaviors/BraiserBehaviorComponent.h"

#include <cstring>

#include <imgui.h>

#include "core/TraceLog.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"

BraiserBehaviorComponent::BraiserBehaviorComponent(GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
}

BraiserBehaviorComponent::BraiserBehaviorComponent(Component* prototype, GameObject* parent)
    : BehaviorComponent(parent, ClassName)
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
    auto* source = dynamic_cast<BraiserBehaviorComponent*>(prototype);
    if (!source)
        return;
    // fires, created and shown are not copied, so the copy makes fire objects of its own instead
    // of sharing the prototype's.
    fireBullet = source->fireBullet;
    lit = source->lit;
    SetFireObjectCount(source->fireObjectCount);
    fireObjects = source->fireObjects;
    offsets = source->offsets;
}

void BraiserBehaviorComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void BraiserBehaviorComponent::Update(float)
{
    // The owner's name only for a report: copied every frame, a long name would allocate.
    auto owner = [this] { return parent ? parent->GetName() : std::string("?"); };
    if (!created)
    {
        Level* level = GetCurrentLevel();
        // created is still false here, so the next update tries again.
        if (!level)
            return;
        for (const std::string& name : fireObjects)
        {
            GameObject* fire = level->CreateObject(name);
            if (fire)
                fire->SetActive(false);
            else
                ReportErrorOnce("Brazier " + owner() + ": the fire object \"" + name + "\" cannot be made");
            // A null is stored as well, to keep the indices in step: if the second of three fires
            // cannot be made, the third still gets offsets[2].
            fires.push_back(fire);
        }
        created = true;
    }
    if (shown || !lit)
        return;
    shown = true;
    auto* own = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (offsets.size() < fireObjects.size())
        ReportErrorOnce("Brazier " + owner() + ": \"Offsets\" is shorter than \"Fire Objects\"; the rest stand at (0, 0)");
    for (size_t i = 0; i < fires.size(); ++i)
    {
        GameObject* fire = fires[i];
        if (!fire)
            continue;
        // Activated before the transforms are tested, so a fire that cannot be placed still shows
        // where it was created.
        fire->SetActive(true);
        auto* transform = fire->Get<TransformComponent>();
        if (!transform || !own)
            continue;
        const glm::vec2 offset = i < offsets.size() ? offsets[i] : glm::vec2(0.0f, 0.0f);
        // An owner at (100, 50) with offset (0, 12) puts the fire at (100, 62). This happens once;
        // an owner that moves later does not take its fires along.
        transform->SetTranslation(own->GetTranslation() + offset);
        transform->SetZ(own->GetZ());
    }
}

void BraiserBehaviorComponent::OnCollision(GameObject* other)
{
    if (other && other->GetArchetypeName() == fireBullet)
        lit = true;
}

void BraiserBehaviorComponent::Reset()
{
    // lit without shown also returns: the next update is about to activate these fires.
    if (lit || shown)
        return;
    for (GameObject* fire : fires)
    {
        if (fire)
            fire->SetActive(false);
    }
}

void BraiserBehaviorComponent::ShowEditor()
{
    // Both lists get the same length before the loop indexes them together. The setter keeps the
    // count at 1 or more; a negative one would become a huge size in the cast.
    fireObjects.resize(static_cast<size_t>(fireObjectCount));
    offsets.resize(static_cast<size_t>(fireObjectCount), glm::vec2(0.0f, 0.0f));
    for (size_t i = 0; i < fireObjects.size(); ++i)
    {
        char buffer[100];
        // strncpy writes no terminator for a name of 99 or more characters, so the last byte is
        // set by hand. A longer name is shown cut, and stored cut only once it is edited.
        std::strncpy(buffer, fireObjects[i].c_str(), sizeof(buffer) - 1);
        buffer[sizeof(buffer) - 1] = '\0';
        const std::string objectLabel = "Object #" + std::to_string(i);
        if (ImGui::InputText(objectLabel.c_str(), buffer, sizeof(buffer)))
            fireObjects[i] = buffer;
        const std::string offsetLabel = "Offset #" + std::to_string(i);
        ImGui::InputFloat2(offsetLabel.c_str(), &offsets[i].x, "%.3f");
    }
}

void RegisterBraiserBehaviorComponent()
{
    using namespace rttr;
    using B = BraiserBehaviorComponent;
    ComponentClass<B>(B::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Fire Bullet", &B::GetFireBullet, &B::SetFireBullet)
        .property("Start On", &B::GetStartOn, &B::SetStartOn)
        .property("Fire Object Count", &B::GetFireObjectCount, &B::SetFireObjectCount)
        .property("Fire Objects", &B::GetFireObjects, &B::SetFireObjects)
        .property("Offsets", &B::GetOffsets, &B::SetOffsets);
}
