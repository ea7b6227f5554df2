#pragma once
#include <string>
#include <vector>

// The fifteen objects of the pause screen, by archetype name.
class PauseMenu
{
public:
    PauseMenu();
    void SpawnObjects();
    void SetAllActive(bool value);
    void Show();
    void UpdateObjects(float dt);

    const std::vector<std::string>& GetNames() const { return names; }

private:
    std::vector<std::string> names;
};
