#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "ui/LevelWatch.h"

class InventoryComponent;

// Shows how many fragments the player holds of the gem to be earned next (Earth, then Fire, then
// the Normal fragments) as a frame of its animation: "Indices" holds four blocks of "Num
// Indices" 1-based frame numbers, entry n of block t for n fragments of item type t.
class GemDisplayComponent : public Component
{
public:
    static inline const std::string ClassName = "GemDisplayComponent";
    explicit GemDisplayComponent(GameObject* parent);
    GemDisplayComponent(Component* prototype, GameObject* parent);
    ~GemDisplayComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void ShowEditor() override;
    void AddDependencies() override;

    const std::string& GetPlayerName() const { return playerName; }
    void SetPlayerName(const std::string& value) { playerName = value; }
    const std::vector<bool>& GetTypes() const { return types; }
    void SetTypes(const std::vector<bool>& value) { types = value; }
    int GetNumIndices() const { return numIndices; }
    void SetNumIndices(int value) { numIndices = value; }
    const std::vector<int>& GetIndices() const { return indices; }
    void SetIndices(const std::vector<int>& value) { indices = value; }

    RTTR_ENABLE(Component)

private:
    std::string playerName;
    int numIndices = 0;
    std::vector<int> indices;
    std::vector<bool> types;
    int typeToEdit = 0;
    InventoryComponent* inventory = nullptr;
    int shownFrame = -1;
    LevelWatch level;
};

void RegisterGemDisplayComponent();
