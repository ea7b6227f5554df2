/*
 * Pins an object's depth by writing one number into its transform, once in Init and again on each
 * Update. Init is where the transform is looked up; until then, or without one, Update does
 * nothing.
 */
#include "graphics/FixOmraThing.h"

#include "core/GameObject.h"
#include "core/TransformComponent.h"

FixOmraThing::FixOmraThing(GameObject* parent) : Component(parent, ClassName) {}

FixOmraThing::FixOmraThing(Component* prototypeComponent, GameObject* parent) : Component(parent, ClassName)
{
    auto* prototype = static_cast<FixOmraThing*>(prototypeComponent);
    Component::operator=(*prototype);
    // The transform pointer is not taken over: Init looks it up on the new parent.
    theFix = prototype->theFix;
}

void FixOmraThing::Init()
{
    transform = parent ? parent->Get<TransformComponent>() : nullptr;
    Update(0.0f);
}

void FixOmraThing::Update(float dt)
{
    if (transform)
        transform->SetZ(theFix);
}

void RegisterFixOmraThing()
{
    using namespace rttr;
    ComponentClass<FixOmraThing>(FixOmraThing::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("The Fix", &FixOmraThing::theFix);
}
