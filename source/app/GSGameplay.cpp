/*
 * Starts the game on the "Logo1" level and offers a level selector. Engine::Frame calls Enter
 * after a state change; Update then toggles the selector with Ctrl+L and turns each button press
 * into a level switch request.
 */
#include "app/GSGameplay.h"

#include <filesystem>
#include <system_error>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "core/Input.h"
#include "levels/LevelManager.h"
#include "physics/CollisionUpdate.h"

GSGameplay::GSGameplay()
{
    name = "GameplayGameState";
    levelSelectorShown = false;
}

void GSGameplay::Enter()
{
    RequestLevelSwitch("Logo1", 2);
    CollisionUpdate::SetEnabled(true);
    levelSelectorShown = false;
}

std::optional<std::string> LevelSelectorLabel(const std::string& entryName)
{
    std::string text = std::string("Levels") + static_cast<char>(std::filesystem::path::preferred_separator) + entryName;
    // Removes "Levels" and the separator, 7 characters, then the last five: "Logo1.json" becomes
    // "Logo1". The ending itself is not checked.
    text.erase(0, 7);
    if (text.size() < 5)
        return std::nullopt;
    text.erase(text.size() - 5);
    return text;
}

std::vector<std::string> LevelSelectorLabels(const std::string& folder)
{
    std::vector<std::string> labels;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A folder that cannot be opened gives an empty list, not an exception.
    if (error)
        return labels;
    for (; it != std::filesystem::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        if (auto label = LevelSelectorLabel(it->path().filename().string()))
            labels.push_back(*label);
    }
    return labels;
}

void GSGameplay::Update(float dt)
{
    if (IsKeyComboTriggered(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_L))
        levelSelectorShown = !levelSelectorShown;
    if (!levelSelectorShown)
        return;
    ImGui::Begin("Level Selector");
    // The folder is read again each frame while the selector is shown.
    std::vector<std::string> labels = LevelSelectorLabels("Levels");
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // The index keeps buttons with equal labels apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Button(labels[i].c_str()))
            RequestLevelSwitch(labels[i], 2);
        ImGui::PopID();
    }
    ImGui::End();
}
