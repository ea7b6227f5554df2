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
    // The main page: everything but the confirmation, controls and options pages.
    void Show();
    void HideAsk();
    void HideHowTo();
    void HideOptions();
    // The confirmation page: variant 1 confirms the credits, any other quitting.
    void ShowAsk(int variant);
    void ShowHowTo();
    void ShowOptions();
    void UpdateObjects(float dt);

    const std::vector<std::string>& GetNames() const { return names; }

private:
    static void SetActive(const char* name, bool value);
    std::vector<std::string> names;
};
