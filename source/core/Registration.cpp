#include "core/Registration.h"

#include "core/Component.h"
#include "core/TransformComponent.h"
// -- includes: serialization
// -- includes: graphics
// -- includes: physics
// -- includes: audio
// -- includes: particles
// -- includes: behaviors
// -- includes: ui
// -- includes: editor

void RegisterAllTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Engine core
    RegisterComponent();
    RegisterTransformComponent();
    // -- calls: serialization
    // -- calls: graphics
    // -- calls: physics
    // -- calls: audio
    // -- calls: particles
    // -- calls: behaviors
    // -- calls: ui
    // -- calls: editor
}
