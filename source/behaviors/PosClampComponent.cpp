/*
 * Holds an object's translation inside four bounds on each update, except where an open door
 * leaves a gap in a wall. When doors are in use, Update first calls FindRoomDoors, which takes
 * them from a cache shared by the whole file. StillHolds decides whether that cache still matches
 * the current level, and Rescan rebuilds it if not. The bound setters also keep the centre up to
 * date, which the gaps are measured from.
 */
#include "behaviors/PosClampComponent.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "behaviors/MainDoorBehaviorComponent.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"

PosClampComponent::PosClampComponent(GameObject* parent) : Component(parent, ClassName)
{
}

PosClampComponent::PosClampComponent(Component* prototype, GameObject* parent) : Component(parent, ClassName)
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
    auto* source = dynamic_cast<PosClampComponent*>(prototype);
    if (!source)
        return;
    // Goes through the setters so that the centre is worked out for the copy as well.
    SetLeftBound(source->leftBound);
    SetRightBound(source->rightBound);
    SetTopBound(source->topBound);
    SetBottomBound(source->bottomBound);
    SetCanUseDoors(source->canUseDoors);
    // Must follow SetCanUseDoors, which resizes the list and would empty it when doors are off.
    doorWidths = source->doorWidths;
}

void PosClampComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void PosClampComponent::SetLeftBound(float value)
{
    leftBound = value;
    // Left and bottom bounds are distances from the origin, negated when used. With left 400 and
    // right 600 the room runs from -400 to 600, and its centre is (600 - 400) / 2 = 100.
    centre.x = (rightBound - leftBound) / 2.0f;
}

void PosClampComponent::SetRightBound(float value)
{
    rightBound = value;
    centre.x = (rightBound - leftBound) / 2.0f;
}

void PosClampComponent::SetTopBound(float value)
{
    topBound = value;
    centre.y = (topBound - bottomBound) / 2.0f;
}

void PosClampComponent::SetBottomBound(float value)
{
    bottomBound = value;
    centre.y = (topBound - bottomBound) / 2.0f;
}

void PosClampComponent::SetCanUseDoors(bool value)
{
    canUseDoors = value;
    // Switching off drops the stored widths. Switching on keeps the entries already there and
    // fills up to four with 0.
    doorWidths.resize(value ? 4 : 0, 0.0f);
}

namespace
{
// The order left, right, up, down is the index used by the cache arrays, the slots in
// FindRoomDoors and the Door Widths entries. Change it in all of them together.
const char* const DoorWords[4] = {"DoorLeft", "DoorRight", "DoorUp", "DoorDown"};

// The doors of the current level, shared by every clamp: found by one walk over the level's
// objects and kept while the level and its object list stay as they were (same level, same
// length and storage, each door still at its entry with its door behaviour) and no object has
// been renamed. Every object added to or taken out of the level changes the list, and the next
// clamp walks it again.
struct RoomDoors
{
    bool valid = false;
    unsigned serial = 0;
    unsigned long renames = 0;
    size_t count = 0;
    // Only compared with the list's current address, never read through.
    const void* storage = nullptr;
    GameObject* objects[4] = {nullptr, nullptr, nullptr, nullptr};
    // Where each door stood in the list, so that StillHolds can check one entry instead of
    // searching.
    size_t index[4] = {0, 0, 0, 0};
    // Null when the named object has no door behaviour; its wall then stays closed.
    Component* doors[4] = {nullptr, nullptr, nullptr, nullptr};
};

RoomDoors Cached;

bool StillHolds(Level* level, const std::vector<GameObject*>& list)
{
    if (!Cached.valid || Cached.serial != level->GetSerial() || Cached.count != list.size() ||
        Cached.storage != static_cast<const void*>(list.data()) || Cached.renames != GameObject::RenameCount())
        return false;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* object = Cached.objects[i];
        if (!object)
            continue;
        // Comes before the object is used: a door that left the list may be gone, so its pointer
        // is compared here and followed only after it matched.
        if (Cached.index[i] >= list.size() || list[Cached.index[i]] != object)
            return false;
        // The door behaviour may have been taken off the object (the level editor can).
        Component* door = Cached.doors[i];
        const std::vector<Component*>& parts = object->GetComponents();
        if (door && std::find(parts.begin(), parts.end(), door) == parts.end())
            return false;
    }
    return true;
}

// Walks the list once and stops when all four doors are found. For each side the first object
// whose name contains its word wins, even if it lacks the door behaviour.
void Rescan(Level* level, const std::vector<GameObject*>& list)
{
    Cached = RoomDoors();
    Cached.valid = true;
    Cached.serial = level->GetSerial();
    Cached.renames = GameObject::RenameCount();
    Cached.count = list.size();
    Cached.storage = list.data();
    int left = 4;
    for (size_t at = 0; at < list.size() && left > 0; ++at)
    {
        GameObject* object = list[at];
        if (!object)
            continue;
        const std::string& name = object->GetName();
        // Every entry of DoorWords contains "Door", so other names are dropped after one search
        // instead of four.
        if (name.find("Door") == std::string::npos)
            continue;
        for (int i = 0; i < 4; ++i)
        {
            if (Cached.objects[i] || name.find(DoorWords[i]) == std::string::npos)
                continue;
            --left;
            Cached.objects[i] = object;
            Cached.index[i] = at;
            Cached.doors[i] = object->GetComponent(MainDoorBehaviorComponent::ClassName);
        }
    }
}
}

void PosClampComponent::FindRoomDoors()
{
    MainDoorBehaviorComponent** slots[4] = {&leftDoor, &rightDoor, &upDoor, &downDoor};
    for (MainDoorBehaviorComponent** slot : slots)
        *slot = nullptr;
    Level* level = GetCurrentLevel();
    if (!level)
    {
        // Makes the next current level start with a fresh walk instead of trusting old pointers.
        Cached.valid = false;
        return;
    }
    const std::vector<GameObject*>& list = level->GetObjects();
    if (!StillHolds(level, list))
        Rescan(level, list);
    // The members are set again on each call, so none outlives the check above. A null entry stays
    // null through the cast.
    for (int i = 0; i < 4; ++i)
        *slots[i] = dynamic_cast<MainDoorBehaviorComponent*>(Cached.doors[i]);
}

void PosClampComponent::Update(float)
{
    auto* transform = dynamic_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
    if (!transform)
        return;
    if (canUseDoors)
        FindRoomDoors();
    glm::vec2 p = transform->GetTranslation();
    // True when the wall may be passed: the position along the wall lies within half a width of
    // the centre line. With centre 0 and width 100 that is -50 to 50, ends included; width 0
    // leaves only the exact centre.
    auto gap = [this](MainDoorBehaviorComponent* door, float along, float middle, size_t i) {
        const float half = Width(i) / 2.0f;
        return canUseDoors && door && door->IsOpen() && middle - half <= along && along <= middle + half;
    };
    if (!gap(leftDoor, p.y, centre.y, 0) && p.x < -leftBound)
        p.x = -leftBound;
    if (!gap(rightDoor, p.y, centre.y, 1) && p.x > rightBound)
        p.x = rightBound;
    // Uses p.x after the side walls have corrected it, so the order of these tests matters.
    if (!gap(upDoor, p.x, centre.x, 2) && p.y > topBound)
        p.y = topBound;
    if (!gap(downDoor, p.x, centre.x, 3) && p.y < -bottomBound)
        p.y = -bottomBound;
    transform->SetTranslation(p);
}

void PosClampComponent::ShowEditor()
{
    if (!canUseDoors)
        return;
    // SetDoorWidths accepts a list of any length, and the fields below need four entries to point
    // at.
    doorWidths.resize(4, 0.0f);
    ImGui::InputFloat("Left Door Width", &doorWidths[0], 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("Right Door Width", &doorWidths[1], 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("Top Door Width", &doorWidths[2], 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("Bottom Door Width", &doorWidths[3], 0.0f, 0.0f, "%.3f");
}

void RegisterPosClampComponent()
{
    using namespace rttr;
    using P = PosClampComponent;
    // Writing "Can Use Doors" as false after "Door Widths" empties the widths.
    ComponentClass<P>(P::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Left Bound", &P::GetLeftBound, &P::SetLeftBound)
        .property("Right Bound", &P::GetRightBound, &P::SetRightBound)
        .property("Top Bound", &P::GetTopBound, &P::SetTopBound)
        .property("Bottom Bound", &P::GetBottomBound, &P::SetBottomBound)
        .property("Can Use Doors", &P::GetCanUseDoors, &P::SetCanUseDoors)
        .property("Door Widths", &P::GetDoorWidths, &P::SetDoorWidths);
}
