#pragma once
#include <string>

#include "core/Component.h"

// Names the archetype a pickup stands for ("PickUp"). Its files name the class "PickUpObject";
// it has no clone form, so clones of an object leave it out.
class PickUpComponent : public Component
{
public:
    // The name it is reflected, written and read under.
    static inline const std::string ClassName = "PickUpObject";
    explicit PickUpComponent(GameObject* parent);
    ~PickUpComponent() override = default;

    void AddDependencies() override;

    std::string pickUp;

    RTTR_ENABLE(Component)
};

void RegisterPickUpComponent();
