// libFuzzer target for the archetype reader: every input is written as an archetype file and
// read the way the factory reads it; whatever the reader builds must then write out as valid JSON.
// Built and run by tools/fuzz-archetype-reader.sh.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <rapidjson/document.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "particles/ParticleEffect.h"
#include "physics/ColliderComponent.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"
#include "serialization/TestTypes.h"
#include "ui/MenuAction.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Runs in a working folder of its own (the script's): inputs become archetype files there.
    std::filesystem::create_directories("GameObjectArchetypes");
    // The "Cannot serialize type of" lines of the writer would flood the log.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    // Only the classes without OpenGL or sound: the object model, and one class per file form.
    RegisterComponent();
    RegisterTransformComponent();
    RegisterPropertyForms();
    RegisterColliderComponent(); // with the forms of the collider type and the line segments
    RegisterParticleEffect();    // with the forms of the emitter type and the effect lists
    RegisterMenuActions();       // with the form of the button actions
    RegisterSerializationTestTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput("GameObjectArchetypes/Fuzz.json", data, size);

    GameObject* object = LoadArchetypeFile("Fuzz", true, false);
    if (object)
    {
        rapidjson::Document written;
        BuildArchetype(written, object, object->GetArchetypeName());
        rapidjson::Document reread;
        reread.Parse(JsonText(written).c_str());
        if (reread.HasParseError())
            std::abort();
        delete object;
    }
    return 0;
}
