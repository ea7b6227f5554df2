#pragma once
#include <string>

#include "core/Component.h"

// A level editor handle ("LevelEditorObjectSelector" objects): follows one free object of the
// edited level (the target, not owned) and selects it in the editor's selector when the left
// button goes down inside the handle's 200 x 200 box. A locked target is neither followed nor
// selected.
class LevelEditorObjectSelectorBehavior : public Component
{
public:
    static inline const std::string ClassName = "LevelEditorObjectSelectorBehavior";

    explicit LevelEditorObjectSelectorBehavior(GameObject* parent);
    LevelEditorObjectSelectorBehavior(Component* prototype, GameObject* parent);
    ~LevelEditorObjectSelectorBehavior() override = default;

    void Update(float dt) override;
    void AddDependencies() override;

    // The handle follows the object from now on; its button box becomes 200 x 200 pixels.
    void SetTarget(GameObject* object);
    GameObject* GetTarget() const { return target; }

    RTTR_ENABLE(Component)

private:
    GameObject* target = nullptr;
};

void RegisterLevelEditorObjectSelectorBehavior();
