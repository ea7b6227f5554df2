#include "particles/ParticleEffect.h"

#include <exception>
#include <vector>

#include <rttr/registration>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/TraceLog.h"
#include "particles/EmitterComponent.h"
#include "particles/EmitterType.h"
#include "serialization/JsonFile.h"
#include "serialization/PropertyValue.h"

namespace
{
// An emitter's type is stored as its integer value (0 to 2).
ValueForm WriteEmitterType(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    out.SetInt(static_cast<int>(var.get_value<EmitterType>()));
    return ValueForm::Written;
}

bool ReadEmitterType(const rttr::property& property, const JsonValue& value, Component* component, std::string* problem)
{
    if (value.IsArray())
        return true;
    if (!value.IsInt() || value.GetInt() < 0 || value.GetInt() > 2)
        return FormProblem(problem, PropertyKey(property) + " needs 0 (Continuous), 1 (Burst) or 2 (Control)");
    property.set_value(rttr::instance(component), static_cast<EmitterType>(value.GetInt()));
    return true;
}

// An effect list: [{"name": "GravityEffect", ...every property of the effect...}, ...].
ValueForm WriteEffects(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    out.SetArray();
    for (ParticleEffect* effect : var.get_value<std::vector<ParticleEffect*>>())
    {
        if (!effect)
            continue;
        JsonValue object;
        WriteEffect(effect->name, effect, object, a);
        out.PushBack(object, a);
    }
    return ValueForm::Written;
}

// The effect an entry's "name" asks for, from the emitter (made and filed by it when it has none
// yet), with the reflected type its properties are read through. Null with problem when the name
// is no string, names no effect, or AddEffect throws.
ParticleEffect* MakeEffect(const rttr::method& addEffect, Component* component, const std::string& where,
                           const JsonValue& name, rttr::type& effectType, std::string& problem)
{
    if (!name.IsString())
    {
        problem = where + ": \"name\" is not a string";
        return nullptr;
    }
    const std::string effectName = StringOf(name);
    ParticleEffect* effect = nullptr;
    bool ok = false;
    try
    {
        rttr::variant result = addEffect.invoke(component, effectName);
        effect = result.is_valid() ? result.convert<ParticleEffect*>(&ok) : nullptr;
    }
    catch (const std::exception& e)
    {
        problem = where + ": " + e.what();
        return nullptr;
    }
    if (!ok || !effect)
    {
        problem = where + ": no effect \"" + effectName + "\"";
        return nullptr;
    }
    effectType = rttr::type::get_by_name(effectName);
    if (!effectType.is_valid())
        effectType = rttr::type::get(*effect);
    return effect;
}

// One entry of an effect list; the first problem of it ("" when none). Members before "name"
// have no effect to go to; "name" itself is offered to the effect like every member after it.
std::string ReadEffectEntry(const rttr::method& addEffect, Component* component, const std::string& where,
                            const JsonValue& element)
{
    ParticleEffect* effect = nullptr;
    rttr::type effectType = rttr::type::get<void>();
    std::string effectProblem;
    for (const auto& member : element.GetObject())
    {
        if (!effect)
        {
            if (StringOf(member.name) != "name")
                continue;
            effect = MakeEffect(addEffect, component, where, member.value, effectType, effectProblem);
            if (!effect)
                return effectProblem;
        }
        rttr::property effectProperty =
            effectType.get_property(rttr::string_view(member.name.GetString(), member.name.GetStringLength()));
        if (!effectProperty.is_valid())
            continue;
        std::string memberProblem;
        if (!ReadPropertyValue(effectProperty, member.value, effect, &memberProblem) && effectProblem.empty())
            effectProblem = where + ": " + memberProblem;
    }
    if (!effect)
        return where + " has no \"name\"";
    return effectProblem;
}

// Read through the component's reflected method "AddEffect" (effect class name) ->
// ParticleEffect*, which returns the emitter's effect of that class, made and filed by the
// emitter when it has none yet. A bad entry, or one whose AddEffect throws, skips that entry
// only; what could be read is kept.
bool ReadEffects(const rttr::property& property, const JsonValue& value, Component* component, std::string* problem)
{
    if (!value.IsArray())
        return true;
    const std::string key = PropertyKey(property);
    rttr::method addEffect = rttr::type::get(*component).get_method("AddEffect");
    if (!addEffect.is_valid())
        return FormProblem(problem, key + ": this component files no effects (no method \"AddEffect\")");
    std::string skipped;
    rapidjson::SizeType index = 0;
    for (const JsonValue& element : value.GetArray())
    {
        const std::string where = key + " entry " + std::to_string(index++);
        const std::string entryProblem =
            element.IsObject() ? ReadEffectEntry(addEffect, component, where, element) : where + " is not an object";
        if (!entryProblem.empty())
            skipped += (skipped.empty() ? "" : "; ") + entryProblem;
    }
    if (!skipped.empty())
        return FormProblem(problem, skipped);
    return true;
}
}

void ParticleEffect::ReportEmptyKeyframes(unsigned bit, const char* key)
{
    const unsigned mask = 1u << (bit & 31u);
    if (reportedEmpty & mask)
        return;
    reportedEmpty |= mask;
    ReportRefused(std::string("\"") + key + "\" is empty; the value it drives stays as it is");
}

void ParticleEffect::ReportRefused(const std::string& text)
{
    GameObject* owner = emitter ? emitter->GetParent() : nullptr;
    ReportErrorOnce(name + " of \"" + (owner ? owner->GetArchetypeName() : std::string("?")) + "\": " + text);
}

void RegisterParticleEffect()
{
    using namespace rttr;
    registration::class_<ParticleEffect>("ParticleEffect")
        .constructor<EmitterComponent*, std::string, bool>()
        .property_readonly("name", &ParticleEffect::name)
        .method("GetComponentName", &ParticleEffect::GetComponentName);
    // The forms of an emitter's properties: its type and its two effect lists.
    RegisterPropertyForm(type::get<EmitterType>(), {&WriteEmitterType, &ReadEmitterType});
    RegisterPropertyForm(type::get<std::vector<ParticleEffect*>>(), {&WriteEffects, &ReadEffects});
}
