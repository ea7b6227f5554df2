#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"

// The level editor's drag selector ("LevelEditorSelector"): holds the selected object (not
// owned) and sits on it every frame. A left press inside the selector's box starts a drag: the
// selected object follows the mouse for as long as the left button stays down.
class SelectorBehaviorComponent : public Component
{
public:
    static inline const std::string ClassName = "SelectorBehaviorComponent";

    explicit SelectorBehaviorComponent(GameObject* parent);
    SelectorBehaviorComponent(Component* prototype, GameObject* parent);
    ~SelectorBehaviorComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    // Null clears the selection.
    void SetSelected(GameObject* object);
    GameObject* GetSelected() const { return selected; }
    bool IsDragging() const { return dragging; }

    RTTR_ENABLE(Component)

private:
    GameObject* selected = nullptr;
    glm::vec2 mouse{0.0f, 0.0f};
    glm::vec2 previousMouse{0.0f, 0.0f};
    bool dragging = false;
};

void RegisterSelectorBehaviorComponent();
