#include "serialization/PropertyValue.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "core/TraceLog.h"
#include "particles/EmitterType.h"
#include "particles/ParticleEffect.h"
#include "physics/ColliderComponent.h"
#include "ui/MenuAction.h"

namespace
{
using NameAndCount = std::pair<std::string, unsigned int>;
using StringMap = std::map<std::string, std::string>;

template <class T> bool Is(const rttr::type& type)
{
    return type == rttr::type::get<T>();
}

std::string Text(const JsonValue& value)
{
    return std::string(value.GetString(), value.GetStringLength());
}

std::string Key(const rttr::property& property)
{
    return "\"" + property.get_name().to_string() + "\"";
}

bool Fail(std::string* problem, const std::string& text)
{
    if (problem)
        *problem = text;
    return false;
}

// ---- writing --------------------------------------------------------------------------------

bool Finite(float f)
{
    return std::isfinite(f);
}

JsonValue Real(float f)
{
    JsonValue v;
    v.SetDouble(static_cast<double>(f));
    return v;
}

JsonValue String(const std::string& s, JsonAllocator& a)
{
    JsonValue v;
    v.SetString(s.data(), static_cast<rapidjson::SizeType>(s.size()), a);
    return v;
}

template <int N> bool VectorToJson(const glm::vec<N, float, glm::defaultp>& vec, JsonValue& out, JsonAllocator& a)
{
    out.SetArray();
    for (int i = 0; i < N; ++i)
    {
        if (!Finite(vec[i]))
            return false;
        out.PushBack(Real(vec[i]), a);
    }
    return true;
}

template <int N>
bool VectorListToJson(const std::vector<glm::vec<N, float, glm::defaultp>>& list, JsonValue& out, JsonAllocator& a)
{
    out.SetArray();
    for (const auto& vec : list)
    {
        JsonValue inner;
        if (!VectorToJson<N>(vec, inner, a))
            return false;
        out.PushBack(inner, a);
    }
    return true;
}

ValueForm PlainToJson(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    const rttr::type type = var.get_type();
    auto done = [](bool finite) { return finite ? ValueForm::Written : ValueForm::NotFinite; };
    if (Is<std::string>(type))
    {
        out = String(var.get_value<std::string>(), a);
        return ValueForm::Written;
    }
    if (Is<float>(type))
    {
        float f = var.get_value<float>();
        out = Real(f);
        return done(Finite(f));
    }
    if (Is<int>(type))
    {
        out.SetInt(var.get_value<int>());
        return ValueForm::Written;
    }
    if (Is<bool>(type))
    {
        out.SetBool(var.get_value<bool>());
        return ValueForm::Written;
    }
    if (Is<glm::vec2>(type))
        return done(VectorToJson<2>(var.get_value<glm::vec2>(), out, a));
    if (Is<glm::vec3>(type))
        return done(VectorToJson<3>(var.get_value<glm::vec3>(), out, a));
    if (Is<glm::vec4>(type))
        return done(VectorToJson<4>(var.get_value<glm::vec4>(), out, a));
    if (Is<std::vector<glm::vec4>>(type))
        return done(VectorListToJson<4>(var.get_value<std::vector<glm::vec4>>(), out, a));
    if (Is<std::vector<glm::vec2>>(type))
        return done(VectorListToJson<2>(var.get_value<std::vector<glm::vec2>>(), out, a));
    if (Is<std::vector<float>>(type))
    {
        out.SetArray();
        for (float f : var.get_value<std::vector<float>>())
        {
            if (!Finite(f))
                return ValueForm::NotFinite;
            out.PushBack(Real(f), a);
        }
        return ValueForm::Written;
    }
    if (Is<std::vector<int>>(type))
    {
        out.SetArray();
        for (int i : var.get_value<std::vector<int>>())
            out.PushBack(JsonValue(i), a);
        return ValueForm::Written;
    }
    if (Is<std::vector<bool>>(type))
    {
        out.SetArray();
        for (bool b : var.get_value<std::vector<bool>>())
            out.PushBack(JsonValue(b), a);
        return ValueForm::Written;
    }
    if (Is<std::vector<std::string>>(type))
    {
        out.SetArray();
        for (const std::string& s : var.get_value<std::vector<std::string>>())
            out.PushBack(String(s, a), a);
        return ValueForm::Written;
    }
    if (Is<std::vector<NameAndCount>>(type))
    {
        out.SetArray();
        for (const NameAndCount& pair : var.get_value<std::vector<NameAndCount>>())
        {
            JsonValue inner(rapidjson::kArrayType);
            inner.PushBack(String(pair.first, a), a);
            inner.PushBack(JsonValue(pair.second), a);
            out.PushBack(inner, a);
        }
        return ValueForm::Written;
    }
    return ValueForm::NoForm;
}

void ReportUnwritable(ValueForm form, const rttr::property& property, const std::string& owner)
{
    if (form == ValueForm::NoForm)
    {
        std::printf("Cannot serialize type of %s\n", PropertyTypeName(property).c_str());
        std::fflush(stdout);
    }
    else if (form == ValueForm::NotFinite)
    {
        ErrorTrace.Text(1, "Not saved: " + Key(property) + " of " + owner +
                               " is not a finite number; the key is left out and reads back as the default");
    }
}

// ---- reading --------------------------------------------------------------------------------

// The first N elements of an array, all numbers, as a float vector.
template <int N> bool JsonToVector(const JsonValue& value, glm::vec<N, float, glm::defaultp>& vec)
{
    if (!value.IsArray() || value.Size() < static_cast<rapidjson::SizeType>(N))
        return false;
    for (int i = 0; i < N; ++i)
    {
        const JsonValue& element = value[static_cast<rapidjson::SizeType>(i)];
        if (!element.IsNumber())
            return false;
        vec[i] = static_cast<float>(element.GetDouble());
    }
    return true;
}

template <int N> const char* VectorShape()
{
    return N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]";
}

template <class T> bool Set(const rttr::property& property, rttr::instance& instance, T value)
{
    return property.set_value(instance, value);
}

bool ReadArray(const rttr::property& property, const JsonValue& value, rttr::instance& instance, std::string* problem)
{
    const rttr::type type = property.get_type();
    const std::string key = Key(property);

    if (Is<glm::vec2>(type))
    {
        glm::vec2 v(0.0f);
        if (!JsonToVector<2>(value, v))
            return Fail(problem, key + " needs " + VectorShape<2>() + " of numbers");
        Set(property, instance, v);
        return true;
    }
    if (Is<glm::vec3>(type))
    {
        glm::vec3 v(0.0f);
        if (!JsonToVector<3>(value, v))
            return Fail(problem, key + " needs " + VectorShape<3>() + " of numbers");
        Set(property, instance, v);
        return true;
    }
    if (Is<glm::vec4>(type))
    {
        glm::vec4 v(0.0f);
        if (!JsonToVector<4>(value, v))
            return Fail(problem, key + " needs " + VectorShape<4>() + " of numbers");
        Set(property, instance, v);
        return true;
    }
    if (Is<std::vector<glm::vec4>>(type) || Is<std::vector<glm::vec2>>(type))
    {
        const bool four = Is<std::vector<glm::vec4>>(type);
        std::vector<glm::vec4> list4;
        std::vector<glm::vec2> list2;
        for (const JsonValue& element : value.GetArray())
        {
            glm::vec4 v4(0.0f);
            glm::vec2 v2(0.0f);
            if (four ? !JsonToVector<4>(element, v4) : !JsonToVector<2>(element, v2))
                return Fail(problem, key + " needs a list of " + (four ? VectorShape<4>() : VectorShape<2>()) +
                                         " of numbers");
            if (four)
                list4.push_back(v4);
            else
                list2.push_back(v2);
        }
        if (four)
            Set(property, instance, list4);
        else
            Set(property, instance, list2);
        return true;
    }
    if (Is<std::vector<std::string>>(type))
    {
        std::vector<std::string> list;
        for (const JsonValue& element : value.GetArray())
        {
            if (!element.IsString())
                return Fail(problem, key + " needs a list of strings");
            list.push_back(Text(element));
        }
        Set(property, instance, list);
        return true;
    }
    if (Is<std::vector<NameAndCount>>(type))
    {
        std::vector<NameAndCount> list;
        for (const JsonValue& element : value.GetArray())
        {
            if (!element.IsArray())
                return Fail(problem, key + " needs a list of [name, count] pairs");
            NameAndCount pair{"", 0u};
            for (const JsonValue& part : element.GetArray())
            {
                if (part.IsString())
                    pair.first = Text(part);
                else if (part.IsUint())
                    pair.second = part.GetUint();
                else
                    return Fail(problem, key + ": a pair holds a name and a count from 0 to 4294967295");
            }
            list.push_back(pair);
        }
        Set(property, instance, list);
        return true;
    }
    if (Is<std::vector<float>>(type))
    {
        std::vector<float> list;
        for (const JsonValue& element : value.GetArray())
        {
            if (!element.IsNumber())
                return Fail(problem, key + " needs a list of numbers");
            list.push_back(static_cast<float>(element.GetDouble()));
        }
        Set(property, instance, list);
        return true;
    }
    if (Is<std::vector<int>>(type))
    {
        std::vector<int> list;
        for (const JsonValue& element : value.GetArray())
        {
            if (!element.IsInt())
                return Fail(problem, key + " needs a list of integers");
            list.push_back(element.GetInt());
        }
        Set(property, instance, list);
        return true;
    }
    if (Is<std::vector<bool>>(type))
    {
        std::vector<bool> list;
        for (const JsonValue& element : value.GetArray())
        {
            if (!element.IsBool())
                return Fail(problem, key + " needs a list of true/false");
            list.push_back(element.GetBool());
        }
        Set(property, instance, list);
        return true;
    }
    // The component forms, or a type without an array form.
    return true;
}

// ---- component forms ------------------------------------------------------------------------

bool ReadMenuAction(const rttr::property& property, const std::string& actionName, rttr::instance& instance,
                    std::string* problem)
{
    if (actionName.empty())
        return true; // the button keeps its action (a placeholder is given at Init)
    const std::string key = Key(property);
    const rttr::type type = rttr::type::get_by_name(actionName);
    if (!type.is_valid() || type == rttr::type::get<MenuAction>() || !type.is_derived_from<MenuAction>())
        return Fail(problem, key + ": no menu action class named \"" + actionName + "\"");
    rttr::variant made = type.create();
    if (!made.is_valid())
        return Fail(problem, key + ": the menu action \"" + actionName + "\" has no default constructor");
    if (!made.get_type().is_pointer())
        return Fail(problem, key + ": the menu action \"" + actionName +
                                 "\" must be registered with a raw-pointer constructor");
    bool ok = false;
    MenuAction* action = made.convert<MenuAction*>(&ok);
    if (!ok || !action)
        return Fail(problem, key + ": \"" + actionName + "\" is not a menu action");
    if (!property.set_value(instance, action))
    {
        delete action;
        return Fail(problem, key + " does not take a menu action");
    }
    return true;
}

bool ReadLineSegments(const rttr::property& property, const JsonValue& value, rttr::instance& instance,
                      std::string* problem)
{
    std::vector<lineSegment*> list;
    auto discard = [&list]() {
        for (lineSegment* s : list)
            delete s;
    };
    for (const JsonValue& element : value.GetArray())
    {
        glm::vec4 v(0.0f);
        if (!JsonToVector<4>(element, v))
        {
            discard();
            return Fail(problem, Key(property) + " needs a list of [x1, y1, x2, y2] of numbers");
        }
        list.push_back(new lineSegment{v.x, v.y, v.z, v.w});
    }
    // The collider owns its segments: the ones it held before are freed once the new list is in.
    rttr::variant held = property.get_value(instance);
    std::vector<lineSegment*> old;
    if (held.is_type<std::vector<lineSegment*>>())
        old = held.get_value<std::vector<lineSegment*>>();
    if (!property.set_value(instance, list))
    {
        discard();
        return true;
    }
    for (lineSegment* s : old)
        delete s;
    return true;
}

bool ReadStringMap(const rttr::property& property, const JsonValue& value, rttr::instance& instance,
                   std::string* problem)
{
    const std::string key = Key(property);
    if (value.Size() % 2 != 0)
        return Fail(problem, key + " needs an even number of strings (key, value, ...)");
    StringMap map;
    for (rapidjson::SizeType i = 0; i < value.Size(); i += 2)
    {
        if (!value[i].IsString() || !value[i + 1].IsString())
            return Fail(problem, key + " needs strings only (key, value, ...)");
        map.insert({Text(value[i]), Text(value[i + 1])}); // a key met twice keeps its first value
    }
    property.set_value(instance, map);
    return true;
}

bool ReadEffects(const rttr::property& property, const JsonValue& value, Component* component, std::string* problem)
{
    const std::string key = Key(property);
    rttr::method addEffect = rttr::type::get(*component).get_method("AddEffect");
    if (!addEffect.is_valid())
        return Fail(problem, key + ": this component files no effects (no method \"AddEffect\")");
    std::string skipped;
    rapidjson::SizeType index = 0;
    for (const JsonValue& element : value.GetArray())
    {
        const std::string where = key + " entry " + std::to_string(index++);
        if (!element.IsObject())
        {
            skipped += (skipped.empty() ? "" : "; ") + where + " is not an object";
            continue;
        }
        ParticleEffect* effect = nullptr;
        rttr::type effectType = rttr::type::get<void>();
        std::string effectProblem;
        for (const auto& member : element.GetObject())
        {
            const std::string memberKey = Text(member.name);
            if (!effect)
            {
                // Members before "name" have no effect to go to.
                if (memberKey != "name")
                    continue;
                if (!member.value.IsString())
                {
                    effectProblem = where + ": \"name\" is not a string";
                    break;
                }
                const std::string effectName = Text(member.value);
                bool ok = false;
                try
                {
                    rttr::variant result = addEffect.invoke(component, effectName);
                    effect = result.is_valid() ? result.convert<ParticleEffect*>(&ok) : nullptr;
                }
                catch (const std::exception& e)
                {
                    effectProblem = where + ": " + e.what();
                    break;
                }
                if (!ok || !effect)
                {
                    effect = nullptr;
                    effectProblem = where + ": no effect \"" + effectName + "\"";
                    break;
                }
                effectType = rttr::type::get_by_name(effectName);
                if (!effectType.is_valid())
                    effectType = rttr::type::get(*effect);
            }
            rttr::property effectProperty =
                effectType.get_property(rttr::string_view(member.name.GetString(), member.name.GetStringLength()));
            if (!effectProperty.is_valid())
                continue;
            std::string memberProblem;
            if (!ReadPropertyValue(effectProperty, member.value, effect, &memberProblem) && effectProblem.empty())
                effectProblem = where + ": " + memberProblem;
        }
        if (!effect && effectProblem.empty())
            effectProblem = where + " has no \"name\"";
        if (!effectProblem.empty())
            skipped += (skipped.empty() ? "" : "; ") + effectProblem;
    }
    if (!skipped.empty())
        return Fail(problem, skipped);
    return true;
}
}

void RegisterPropertyForms()
{
    // Types that only the comparisons here name are made known to reflection now, on the main
    // thread, not by the first reading on a level-loading thread.
    const rttr::type types[] = {
        rttr::type::get<std::string>(), rttr::type::get<float>(), rttr::type::get<int>(), rttr::type::get<bool>(),
        rttr::type::get<glm::vec2>(), rttr::type::get<glm::vec3>(), rttr::type::get<glm::vec4>(),
        rttr::type::get<std::vector<glm::vec4>>(), rttr::type::get<std::vector<glm::vec2>>(),
        rttr::type::get<std::vector<float>>(), rttr::type::get<std::vector<int>>(), rttr::type::get<std::vector<bool>>(),
        rttr::type::get<std::vector<std::string>>(), rttr::type::get<std::vector<NameAndCount>>(),
        rttr::type::get<MenuAction*>(), rttr::type::get<ColliderType>(), rttr::type::get<EmitterType>(),
        rttr::type::get<std::vector<lineSegment*>>(), rttr::type::get<StringMap>(),
        rttr::type::get<std::vector<ParticleEffect*>>(), rttr::type::get<MenuAction>(), rttr::type::get<Component>(),
    };
    (void)types;
}

std::string PropertyTypeName(const rttr::property& property)
{
    return property.get_type().get_name().to_string();
}

ValueForm WritePropertyValue(const rttr::property& property, rttr::instance instance, JsonValue& out,
                             JsonAllocator& allocator)
{
    rttr::variant var = property.get_value(instance);
    if (!var.is_valid())
        return ValueForm::NoForm;
    return PlainToJson(var, out, allocator);
}

bool ReadPropertyValue(const rttr::property& property, const JsonValue& value, rttr::instance instance,
                       std::string* problem)
{
    if (!property.is_valid())
        return true;
    if (value.IsArray())
        return ReadArray(property, value, instance, problem);
    // The kind of the JSON value decides the type offered; the property takes only its own.
    if (value.IsDouble())
        Set(property, instance, static_cast<float>(value.GetDouble()));
    else if (value.IsInt())
        Set(property, instance, value.GetInt());
    else if (value.IsBool())
        Set(property, instance, value.GetBool());
    return true;
}

ValueForm WriteComponentProperty(const rttr::property& property, Component* component, JsonValue& out,
                                 JsonAllocator& a)
{
    rttr::instance instance(component);
    rttr::variant var = property.get_value(instance);
    if (!var.is_valid())
        return ValueForm::NoForm;
    ValueForm plain = PlainToJson(var, out, a);
    if (plain != ValueForm::NoForm)
        return plain;

    const rttr::type type = var.get_type();
    if (Is<MenuAction*>(type))
    {
        MenuAction* action = var.get_value<MenuAction*>();
        out = String(action ? action->name : std::string(), a);
        return ValueForm::Written;
    }
    if (Is<ColliderType>(type))
    {
        out.SetInt(static_cast<int>(var.get_value<ColliderType>()));
        return ValueForm::Written;
    }
    if (Is<EmitterType>(type))
    {
        out.SetInt(static_cast<int>(var.get_value<EmitterType>()));
        return ValueForm::Written;
    }
    if (Is<std::vector<lineSegment*>>(type))
    {
        out.SetArray();
        for (const lineSegment* s : var.get_value<std::vector<lineSegment*>>())
        {
            if (!s)
                continue;
            JsonValue inner;
            if (!VectorToJson<4>(glm::vec4(s->x1, s->y1, s->x2, s->y2), inner, a))
                return ValueForm::NotFinite;
            out.PushBack(inner, a);
        }
        return ValueForm::Written;
    }
    if (Is<StringMap>(type))
    {
        out.SetArray();
        for (const auto& entry : var.get_value<StringMap>())
        {
            out.PushBack(String(entry.first, a), a);
            out.PushBack(String(entry.second, a), a);
        }
        return ValueForm::Written;
    }
    if (Is<std::vector<ParticleEffect*>>(type))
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
    return ValueForm::NoForm;
}

bool ReadComponentProperty(const std::string& className, const rttr::property& property, const JsonValue& value,
                           Component* component, std::string* problem)
{
    if (!property.is_valid() || !component)
        return true;
    rttr::instance instance(component);
    if (!ReadPropertyValue(property, value, instance, problem))
        return false;

    const rttr::type type = property.get_type();
    if (!value.IsArray())
    {
        if (Is<EmitterType>(type))
        {
            if (!value.IsInt() || value.GetInt() < 0 || value.GetInt() > 2)
                return Fail(problem, Key(property) + " needs 0 (Continuous), 1 (Burst) or 2 (Control)");
            property.set_value(instance, static_cast<EmitterType>(value.GetInt()));
            return true;
        }
        if (!value.IsString())
            return true;
        if (Is<MenuAction*>(type))
            return ReadMenuAction(property, Text(value), instance, problem);
        // In a button every text is an action name: its other strings are not set from files.
        if (className == "MenuComponent")
            return true;
        property.set_value(instance, Text(value));
        return true;
    }
    if (Is<std::vector<lineSegment*>>(type))
        return ReadLineSegments(property, value, instance, problem);
    if (Is<StringMap>(type))
        return ReadStringMap(property, value, instance, problem);
    if (Is<std::vector<ParticleEffect*>>(type))
        return ReadEffects(property, value, component, problem);
    return true;
}

void WriteEffect(const std::string& name, ParticleEffect* effect, JsonValue& out, JsonAllocator& a)
{
    out.SetObject();
    const rttr::type type = rttr::type::get_by_name(name);
    if (!type.is_valid() || !effect)
        return;
    rttr::instance instance(effect);
    for (const rttr::property& property : type.get_properties())
    {
        JsonValue value;
        ValueForm form = WritePropertyValue(property, instance, value, a);
        if (form != ValueForm::Written)
        {
            ReportUnwritable(form, property, "effect " + name);
            continue;
        }
        const std::string key = property.get_name().to_string();
        out.AddMember(String(key, a), value, a);
    }
}

void ReportUnwritableProperty(ValueForm form, const rttr::property& property, const std::string& owner)
{
    ReportUnwritable(form, property, owner);
}
