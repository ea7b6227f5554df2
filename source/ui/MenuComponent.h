#pragma once
#include <string>
#include <glm/glm.hpp>

#include "core/Component.h"

struct MenuAction;

// Makes its object a button: a box of half size HalfSize around the object's position, tested
// against the mouse in world coordinates every frame (also while the game is paused). A press of
// the left or right button inside the box plays the click sound and runs that button's action.
// One press runs one action: once any button ran an action for a press, no other button (and no
// second update in the same frame) runs one for it.
class MenuComponent : public Component
{
public:
    static inline const std::string ClassName = "MenuComponent";
    bool UpdatesWhilePaused() const override { return true; }
    // Every text of a button is an action name, read through the actions' own form.
    bool ReadsTextFromFiles() const override { return false; }
    explicit MenuComponent(GameObject* parent);
    MenuComponent(Component* prototype, GameObject* parent);
    MenuComponent(const MenuComponent& other);
    MenuComponent& operator=(const MenuComponent&) = delete;
    ~MenuComponent() override;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    glm::vec2 GetHalfSize() const { return halfSize; }
    // Throws "Invalid size" for a negative component and keeps the old value.
    void SetHalfSize(glm::vec2 value);
    MenuAction* GetLeft() const { return left; }
    MenuAction* GetRight() const { return right; }
    // The slot keeps the action given from then on; the one it held before is deleted.
    void SetLeft(MenuAction* action);
    void SetRight(MenuAction* action);

    bool IsHovered() const { return hovered; }
    bool IsLeftClicked() const { return leftClicked; }

    RTTR_ENABLE(Component)

private:
    // Plays the click sound once per latch and runs the action, unless this press ran one already.
    void Click(int button, MenuAction* action, bool& latch, const char* sound);

    glm::vec2 halfSize{0.0f, 0.0f};
    MenuAction* left = nullptr;
    MenuAction* right = nullptr;
    bool leftClicked = false;
    bool hovered = false;
    bool leftLatch = false;
    bool rightLatch = false;
};

void RegisterMenuComponent();
