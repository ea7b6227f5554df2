#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/GameState.h"

// Normal play. Entering it starts the switch to the first level ("Logo1"); while it is on top,
// Left Control + L shows or hides the developer window "Level Selector".
class GSGameplay : public GameState
{
public:
    GSGameplay();
    void Update(float dt) override;
    void Enter() override;

    bool IsLevelSelectorShown() const { return levelSelectorShown; }

private:
    bool levelSelectorShown = false;
};

// The selector's button label for an entry of the folder "Levels": "Levels" + separator + name
// with its first 7 and last 5 characters removed; none for names shorter than 5 characters.
std::optional<std::string> LevelSelectorLabel(const std::string& entryName);
// The labels for every entry of folder, in the order the file system lists them; none when the
// folder cannot be listed.
std::vector<std::string> LevelSelectorLabels(const std::string& folder);
