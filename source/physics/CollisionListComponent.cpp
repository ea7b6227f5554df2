/*
 * Filters collision pairs by archetype name and provides the editor fields for that filter. Either
 * side of a pair may carry a list; MayCollide weighs refusals before permissions and leaves the
 * name comparison to Matches. HandleCollisionPair asks it before the overlap test, so a refused
 * pair causes no push, callback or contact.
 */
#include "physics/CollisionListComponent.h"

#include <cstring>

#include <imgui.h>

#include "core/GameObject.h"

CollisionListComponent::CollisionListComponent(GameObject* parent) : Component(parent, ClassName)
{
}

CollisionListComponent::CollisionListComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    Component::operator=(*prototype);
    // A prototype of another class leaves the filter at its defaults, with both modes off and no
    // entries.
    if (auto* source = dynamic_cast<CollisionListComponent*>(prototype))
    {
        notCollide = source->notCollide;
        canCollide = source->canCollide;
        objects = source->objects;
        collisionObjects = source->collisionObjects;
    }
}

CollisionListComponent::~CollisionListComponent()
{
    objects.clear();
}

bool CollisionListComponent::Matches(const std::string& name) const
{
    for (const Entry& entry : objects)
    {
        // A search type other than 0 or 1 passes both tests by, so such an entry matches nothing.
        if (entry.second == static_cast<unsigned int>(NameSearchType::Exact) && entry.first == name)
            return true;
        if (entry.second == static_cast<unsigned int>(NameSearchType::Contains) && name.find(entry.first) != std::string::npos)
            return true;
    }
    return false;
}

bool CollisionListComponent::MayCollide(GameObject* a, GameObject* b, CollisionListComponent* listA,
                                        CollisionListComponent* listB)
{
    static const std::string none;
    const std::string& archetypeA = a ? a->GetArchetypeName() : none;
    const std::string& archetypeB = b ? b->GetArchetypeName() : none;
    // Refusals from both sides come first: if b's list refuses "Player", a player stays out even
    // when its own list permits b.
    if (listA && listA->notCollide && listA->Matches(archetypeB))
        return false;
    if (listB && listB->notCollide && listB->Matches(archetypeA))
        return false;
    // The first list in can-collide mode decides alone. If both lists are in that mode, listB is
    // not asked for permission, so the order of the pair counts.
    if (listA && listA->canCollide)
        return listA->Matches(archetypeB);
    if (listB && listB->canCollide)
        return listB->Matches(archetypeA);
    // Reached when nothing refused and neither list is in can-collide mode: a pair with one list
    // or none may collide, a pair with two may not.
    return !(listA && listB);
}

void CollisionListComponent::ShowEditor()
{
    if (collisionObjects < 1)
        collisionObjects = 1;
    // Growing adds blank Exact entries; shrinking drops the tail, so going from 3 to 2 loses the
    // third pattern.
    objects.resize(static_cast<size_t>(collisionObjects), Entry(std::string(), static_cast<unsigned int>(NameSearchType::Exact)));

    ImGui::Text("%s", "");
    ImGui::Text("%s", "Name Search Types:(Exact: 0, Contains: 1)");
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // The index makes each label unique, as ImGui derives a widget's identity from it.
        const std::string index = std::to_string(i);
        // The field holds at most 99 characters; a longer pattern is shown cut short and stays
        // whole unless the user edits the field.
        char buffer[100] = {};
        // Copying one byte less than the size leaves the final zero of the buffer in place.
        std::strncpy(buffer, objects[i].first.c_str(), sizeof(buffer) - 1);
        if (ImGui::InputText(("Object #" + index).c_str(), buffer, sizeof(buffer)))
            objects[i].first = buffer;
        int type = static_cast<int>(objects[i].second);
        if (ImGui::InputInt(("Search Type Object #" + index).c_str(), &type, 1, 100))
            objects[i].second = static_cast<unsigned int>(type);
    }
}

void RegisterCollisionListComponent()
{
    using namespace rttr;
    ComponentClass<CollisionListComponent>(CollisionListComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Not Collide List", &CollisionListComponent::GetNotCollide, &CollisionListComponent::SetNotCollide)
        .property("Can Collide List", &CollisionListComponent::GetCanCollide, &CollisionListComponent::SetCanCollide)
        .property("Collision Objects", &CollisionListComponent::GetCollisionObjects,
                  &CollisionListComponent::SetCollisionObjects)
        .property("Objects", &CollisionListComponent::GetObjects, &CollisionListComponent::SetObjects);
}
