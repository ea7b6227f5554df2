/*
 * Picks an animation frame from a table by item type and by the number of that item the player
 * holds. Update finds the inventory, lets the gun's locks choose the type, clamps the count to the
 * table's block and shows the entry found there. ShowEditor edits the same table and resizes it to
 * four blocks before indexing into it.
 */
#include "ui/GemDisplayComponent.h"

#include <string>

#include <imgui.h>

#include "behaviors/GunGemBehaviorComponent.h"
#include "behaviors/InventoryComponent.h"
#include "graphics/SimpleAnimationComponent.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "ui/UIPopComponent.h"

GemDisplayComponent::GemDisplayComponent(GameObject* parent) : Component(parent, ClassName)
{
}

GemDisplayComponent::GemDisplayComponent(Component* prototype, GameObject* parent)
    : Component(parent, ClassName)
{
    if (auto* source = dynamic_cast<GemDisplayComponent*>(prototype))
    {
        Component::operator=(*prototype);
        playerName = source->playerName;
        types = source->types;
        numIndices = source->numIndices;
        indices = source->indices;
        typeToEdit = source->typeToEdit;
    }
}

void GemDisplayComponent::AddDependencies()
{
    AddDependency(SimpleAnimationComponent::ClassName);
    AddDependency(UIPopComponent::ClassName);
}

void GemDisplayComponent::Init()
{
    // Resizing keeps flags that were already set and only pads the list to four entries.
    types.resize(4, false);
}

void GemDisplayComponent::Update(float dt)
{
    auto* animation = dynamic_cast<SimpleAnimationComponent*>(GetDependency(SimpleAnimationComponent::ClassName));
    // The inventory belongs to the player object of a level, so the pointer must not outlive a
    // level change.
    if (level.Changed())
        inventory = nullptr;
    Level* current = GetCurrentLevel();
    if (!inventory)
    {
        GameObject* player = current ? current->FindObject(playerName) : nullptr;
        if (player)
            inventory = player->Get<InventoryComponent>();
        if (!inventory)
            return;
    }

    // This type stands when no gun is found in the level.
    int type = InventoryComponent::EarthFragment;
    GameObject* gunObject = current ? current->FindObject("GunGem") : nullptr;
    if (auto* gun = gunObject ? gunObject->Get<GunGemBehaviorComponent>() : nullptr)
    {
        // Fire is tested first: once it is unlocked, the normal fragments are shown whatever the
        // state of earth.
        if (!gun->IsFireLocked())
            type = InventoryComponent::NormalFragment;
        else if (gun->IsEarthLocked())
            type = InventoryComponent::EarthFragment;
        else
            type = InventoryComponent::FireFragment;
    }

    // A list shorter than its blocks (or no frames per type) has no entry to show: the frame
    // stays as it is.
    if (numIndices <= 0)
        return;
    // As an unsigned number a negative count becomes very large, so the clamp below turns it into
    // the last entry instead of a negative index.
    const unsigned held = static_cast<unsigned>(inventory->GetCount(type));
    const int n = held > static_cast<unsigned>(numIndices - 1) ? numIndices - 1 : static_cast<int>(held);
    // With five entries per type, holding 7 of type 2 gives n = 4 and entry 2 * 5 + 4 = 14.
    const size_t entry = static_cast<size_t>(type) * static_cast<size_t>(numIndices) + static_cast<size_t>(n);
    if (entry >= indices.size())
        return;
    const int frame = indices[entry];
    // The pop is tied to the frame, not the count, so a count change that maps to the same frame
    // causes none. Since shownFrame starts at -1, the first frame number from the table that
    // differs from it pops too.
    if (frame != shownFrame)
    {
        if (auto* pop = dynamic_cast<UIPopComponent*>(GetDependency(UIPopComponent::ClassName)))
            pop->TriggerPop();
        shownFrame = frame;
    }
    if (animation)
        animation->SetCurrentFrame(frame);
}

void GemDisplayComponent::ShowEditor()
{
    indices.resize(static_cast<size_t>(4 * (numIndices > 0 ? numIndices : 0)), 0);
    types.resize(4, false);
    static const char* const Names[] = {"Key", "Earth", "Fire", "Normal"};
    for (int t = 0; t < 4; ++t)
    {
        // A vector<bool> has no real bool elements to point at, so the checkbox works on a local
        // copy.
        bool shown = types[static_cast<size_t>(t)];
        if (ImGui::Checkbox((std::string("Display ") + Names[t] + "?").c_str(), &shown))
            types[static_cast<size_t>(t)] = shown;
    }
    int count = numIndices;
    if (ImGui::InputInt("Indices per Type", &count, 1, 100))
        numIndices = count < 0 ? 0 : count;
    int edit = typeToEdit;
    if (ImGui::InputInt("Type To Edit", &edit, 1, 100))
    {
        edit = edit < 0 ? 0 : (edit > 3 ? 3 : edit);
        // Only a type whose display box is ticked can be chosen for editing; otherwise the
        // previous choice stays.
        if (types[static_cast<size_t>(edit)])
            typeToEdit = edit;
    }
    // The count may just have changed, so the table is resized again before the loop indexes it.
    // Existing values keep their positions, not their meaning: going from 3 to 4 entries per type
    // turns index 3 from the first entry of type 1 into the last of type 0.
    indices.resize(static_cast<size_t>(4 * numIndices), 0);
    for (int n = 0; n < numIndices; ++n)
    {
        int& value = indices[static_cast<size_t>(n + numIndices * typeToEdit)];
        int shown = value;
        if (ImGui::InputInt(("Frame Index #" + std::to_string(n)).c_str(), &shown))
            value = shown < 0 ? 0 : shown;
    }
}

void RegisterGemDisplayComponent()
{
    using namespace rttr;
    using C = GemDisplayComponent;
    ComponentClass<C>(C::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Player Name", &C::GetPlayerName, &C::SetPlayerName)
        .property("Types", &C::GetTypes, &C::SetTypes)
        .property("Num Indices", &C::GetNumIndices, &C::SetNumIndices)
        .property("Indices", &C::GetIndices, &C::SetIndices);
}
