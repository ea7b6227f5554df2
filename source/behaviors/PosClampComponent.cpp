#include "behaviors/PosClampComponent.h"

#include <imgui.h>

#include "behaviors/MainDoorBehaviorComponent.h"
#include "core/TransformComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"

PosClampComponent::PosClampComponent(GameObject* parent) : Component(parent, "PosClampComponent")
{
}

PosClampComponent::PosClampComponent(Component* prototype, GameObject* parent) : Component(parent, "PosClampComponent")
{
    // The copy carries the prototype's instance name.
    if (prototype)
        Component::operator=(*prototype);
    auto* source = dynamic_cast<PosClampComponent*>(prototype);
    if (!source)
        return;
    SetLeftBound(source->leftBound);
    SetRightBound(source->rightBound);
    SetTopBound(source->topBound);
    SetBottomBound(source->bottomBound);
    SetCanUseDoors(source->canUseDoors);
    doorWidths = source->doorWidths;
}

void PosClampComponent::AddDependencies()
{
    AddDependency("TransformComponent");
}

void PosClampComponent::SetLeftBound(float value)
{
    leftBound = value;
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
    doorWidths.resize(value ? 4 : 0, 0.0f);
}

void PosClampComponent::FindRoomDoors()
{
    static const char* const words[4] = {"DoorLeft", "DoorRight", "DoorUp", "DoorDown"};
    MainDoorBehaviorComponent** slots[4] = {&leftDoor, &rightDoor, &upDoor, &downDoor};
    bool found[4] = {false, false, false, false};
    for (MainDoorBehaviorComponent** slot : slots)
        *slot = nullptr;
    Level* level = GetCurrentLevel();
    if (!level)
        return;
    int left = 4;
    for (GameObject* object : level->GetObjects())
    {
        if (!object)
            continue;
        const std::string& name = object->GetName();
        if (name.find("Door") == std::string::npos)
            continue;
        for (int i = 0; i < 4; ++i)
        {
            if (found[i] || name.find(words[i]) == std::string::npos)
                continue;
            found[i] = true;
            --left;
            *slots[i] = dynamic_cast<MainDoorBehaviorComponent*>(object->GetComponent("MainDoorBehaviorComponent"));
        }
        if (left == 0)
            break;
    }
}

void PosClampComponent::Update(float)
{
    auto* transform = dynamic_cast<TransformComponent*>(GetDependency("TransformComponent"));
    if (!transform)
        return;
    if (canUseDoors)
        FindRoomDoors();
    glm::vec2 p = transform->GetTranslation();
    auto gap = [this](MainDoorBehaviorComponent* door, float along, float middle, size_t i) {
        const float half = Width(i) / 2.0f;
        return canUseDoors && door && door->IsOpen() && middle - half <= along && along <= middle + half;
    };
    if (!gap(leftDoor, p.y, centre.y, 0) && p.x < -leftBound)
        p.x = -leftBound;
    if (!gap(rightDoor, p.y, centre.y, 1) && p.x > rightBound)
        p.x = rightBound;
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
    ComponentClass<P>("PosClampComponent")
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Left Bound", &P::GetLeftBound, &P::SetLeftBound)
        .property("Right Bound", &P::GetRightBound, &P::SetRightBound)
        .property("Top Bound", &P::GetTopBound, &P::SetTopBound)
        .property("Bottom Bound", &P::GetBottomBound, &P::SetBottomBound)
        .property("Can Use Doors", &P::GetCanUseDoors, &P::SetCanUseDoors)
        .property("Door Widths", &P::GetDoorWidths, &P::SetDoorWidths);
}
