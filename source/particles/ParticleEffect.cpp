#include "particles/ParticleEffect.h"

#include <rttr/registration>

#include "core/GameObject.h"
#include "core/TraceLog.h"
#include "particles/EmitterComponent.h"

void ParticleEffect::ReportEmptyKeyframes(unsigned bit, const char* key)
{
    const unsigned mask = 1u << (bit & 31u);
    if (reportedEmpty & mask)
        return;
    reportedEmpty |= mask;
    GameObject* owner = emitter ? emitter->GetParent() : nullptr;
    ReportErrorOnce(name + " of \"" + (owner ? owner->GetArchetypeName() : std::string("?")) + "\": \"" + key +
                    "\" is empty; the value it drives stays as it is");
}

void RegisterParticleEffect()
{
    using namespace rttr;
    registration::class_<ParticleEffect>("ParticleEffect")
        .constructor<EmitterComponent*, std::string, bool>()
        .property_readonly("name", &ParticleEffect::name)
        .method("GetComponentName", &ParticleEffect::GetComponentName);
}
