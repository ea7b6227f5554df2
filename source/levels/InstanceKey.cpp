/*
 * Ties each setting's key to two functions that move its value between a component and a KeyValue.
 * Transform rows call the component's own accessors and always have a value; light rows go through
 * reflection, so a missing property makes the getter return false and WriteKeys leaves the key
 * out. A row's kind must match the KeyValue member its functions use: f for the real kinds, n for
 * Integer, flag for Flag.
 */
#include "levels/InstanceKey.h"

#include <glm/glm.hpp>

#include "core/TransformComponent.h"

namespace
{
TransformComponent* AsTransform(Component* c)
{
    // The cast is unchecked: TransformKeys may only be used with a TransformComponent as owner.
    return static_cast<TransformComponent*>(c);
}

template <const char* Name> bool GetLightNumber(Component* c, KeyValue& v)
{
    return GetReflected(c, Name, v.f[0]);
}

template <const char* Name> void SetLightNumber(Component* c, const KeyValue& v)
{
    SetReflected(c, Name, v.f[0]);
}

// Named arrays, because a string literal cannot be a template argument. Each one serves as both
// the file key and the reflected property name.
constexpr char Radius[] = "Radius";
constexpr char Luminosity[] = "Luminosity";
constexpr char Flicker[] = "Flicker";
}

const InstanceKey TransformKeys[5] = {
    {"rotation", KeyKind::Number,
     [](Component* c, KeyValue& v) { return v.f[0] = AsTransform(c)->GetRotation(), true; },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetRotation(v.f[0]); }},
    {"scale", KeyKind::Pair,
     [](Component* c, KeyValue& v) {
         const glm::vec2 s = AsTransform(c)->GetScale();
         return v.f[0] = s.x, v.f[1] = s.y, true;
     },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetScale(glm::vec2(v.f[0], v.f[1])); }},
    {"translation", KeyKind::Pair,
     [](Component* c, KeyValue& v) {
         const glm::vec2 t = AsTransform(c)->GetTranslation();
         return v.f[0] = t.x, v.f[1] = t.y, true;
     },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetTranslation(glm::vec2(v.f[0], v.f[1])); }},
    {"z", KeyKind::Integer, [](Component* c, KeyValue& v) { return v.n = AsTransform(c)->GetZ(), true; },
     [](Component* c, const KeyValue& v) { AsTransform(c)->SetZ(v.n); }},
    {"DynamicZ", KeyKind::Flag, [](Component* c, KeyValue& v) { return v.flag = AsTransform(c)->GetDynamicZ(), true; },
     [](Component* c, const KeyValue& v) {
         AsTransform(c)->SetDynamicZ(v.flag);
         AsTransform(c)->SetDirty();
     }},
};

const InstanceKey LightKeys[5] = {
    {Radius, KeyKind::Number, &GetLightNumber<Radius>, &SetLightNumber<Radius>},
    {Luminosity, KeyKind::Number, &GetLightNumber<Luminosity>, &SetLightNumber<Luminosity>},
    {"Color", KeyKind::Quad,
     [](Component* c, KeyValue& v) {
         // GetReflected wants the exact type, so the property must hold a glm::vec4 to be written.
         glm::vec4 color(0.0f);
         if (!GetReflected(c, "Color", color))
             return false;
         for (int i = 0; i < 4; ++i)
             v.f[i] = color[i];
         return true;
     },
     [](Component* c, const KeyValue& v) { SetReflected(c, "Color", glm::vec4(v.f[0], v.f[1], v.f[2], v.f[3])); }},
    {Flicker, KeyKind::Number, &GetLightNumber<Flicker>, &SetLightNumber<Flicker>},
    {"On", KeyKind::Flag, [](Component* c, KeyValue& v) { return GetReflected(c, "On", v.flag); },
     [](Component* c, const KeyValue& v) { SetReflected(c, "On", v.flag); }},
};
