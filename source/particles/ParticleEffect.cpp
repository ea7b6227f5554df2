#include "particles/ParticleEffect.h"

#include <rttr/registration>

void RegisterParticleEffect()
{
    using namespace rttr;
    registration::class_<ParticleEffect>("ParticleEffect")
        .property_readonly("name", &ParticleEffect::name)
        .method("GetComponentName", &ParticleEffect::GetComponentName);
}
