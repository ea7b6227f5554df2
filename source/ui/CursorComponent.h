#pragma once
#include <string>

#include "core/Component.h"
#include "ui/LevelWatch.h"

// Moves the "Cursor" object to the mouse in world coordinates and picks the reticle when the
// current level changes: the menu reticle on a level without "Zone" in its name, the normal-gun
// reticle on "OrganicZone_A1"; other zone levels keep the image the gun's display chose.
class CursorComponent : public Component
{
public:
    static inline const std::string ClassName = "CursorComponent";
    explicit CursorComponent(GameObject* parent);
    CursorComponent(Component* prototype, GameObject* parent);
    ~CursorComponent() override = default;

    void Update(float dt) override;
    void AddDependencies() override;

    RTTR_ENABLE(Component)

private:
    std::string lastLevel;
    // The name is read only when the current level is another one: a copy of it every frame
    // would allocate for a long name.
    LevelWatch levelWatch;
};

void RegisterCursorComponent();
