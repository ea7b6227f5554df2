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
#include "serialization/JsonFile.h"

namespace
{
using NameAndCount = std::pair<std::string, unsigned int>;
using StringMap = std::map<std::string, std::string>;

template <class T> bool Is(const rttr::type& type)
{
    return type == rttr::type::get<T>();
}

// The forms of the types that other parts of the game own, by reflected type. Filled at
// start-up on the main thread, read-only afterwards (the loading threads only read it).
std::vector<std::pair<rttr::type, PropertyForm>>& Forms()
{
    static std::vector<std::pair<rttr::type, PropertyForm>> forms;
    return forms;
}

const PropertyForm* FormOf(const rttr::type& type)
{
    for (const auto& entry : Forms())
    {
        if (entry.first == type)
            return &entry.second;
    }
    return nullptr;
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
    return MakeJsonString(s, a);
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
        PrintLine("Cannot serialize type of " + PropertyTypeName(property));
    }
    else if (form == ValueForm::NotFinite)
    {
        ErrorTrace.Text(1, "Not saved: " + PropertyKey(property) + " of " + owner +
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
    const std::string key = PropertyKey(property);

    if (Is<glm::vec2>(type))
    {
        glm::vec2 v(0.0f);
        if (!JsonToVector<2>(value, v))
            return FormProblem(problem, key + " needs " + VectorShape<2>() + " of numbers");
        Set(property, instance, v);
        return true;
    }
    if (Is<glm::vec3>(type))
    {
        glm::vec3 v(0.0f);
        if (!JsonToVector<3>(value, v))
            return FormProblem(problem, key + " needs " + VectorShape<3>() + " of numbers");
        Set(property, instance, v);
        return true;
    }
    if (Is<glm::vec4>(type))
    {
        glm::vec4 v(0.0f);
        if (!JsonToVector<4>(value, v))
            return FormProblem(problem, key + " needs " + VectorShape<4>() + " of numbers");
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
                return FormProblem(problem, key + " needs a list of " + (four ? VectorShape<4>() : VectorShape<2>()) +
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
                return FormProblem(problem, key + " needs a list of strings");
            list.push_back(StringOf(element));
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
                return FormProblem(problem, key + " needs a list of [name, count] pairs");
            NameAndCount pair{"", 0u};
            for (const JsonValue& part : element.GetArray())
            {
                if (part.IsString())
                    pair.first = StringOf(part);
                else if (part.IsUint())
                    pair.second = part.GetUint();
                else
                    return FormProblem(problem, key + ": a pair holds a name and a count from 0 to 4294967295");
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
                return FormProblem(problem, key + " needs a list of numbers");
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
                return FormProblem(problem, key + " needs a list of integers");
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
                return FormProblem(problem, key + " needs a list of true/false");
            list.push_back(element.GetBool());
        }
        Set(property, instance, list);
        return true;
    }
    // The component forms, or a type without an array form.
    return true;
}

// ---- component forms ------------------------------------------------------------------------

bool ReadStringMap(const rttr::property& property, const JsonValue& value, rttr::instance& instance,
                   std::string* problem)
{
    const std::string key = PropertyKey(property);
    if (value.Size() % 2 != 0)
        return FormProblem(problem, key + " needs an even number of strings (key, value, ...)");
    StringMap map;
    for (rapidjson::SizeType i = 0; i < value.Size(); i += 2)
    {
        if (!value[i].IsString() || !value[i + 1].IsString())
            return FormProblem(problem, key + " needs strings only (key, value, ...)");
        map.insert({StringOf(value[i]), StringOf(value[i + 1])}); // a key met twice keeps its first value
    }
    property.set_value(instance, map);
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
        rttr::type::get<Component>(),
    };
    (void)types;
    // Every property is read through an instance of a component pointer, and reflection makes
    // the wrapper type such an instance names the first time one is built: make it now.
    (void)rttr::type::get<rttr::detail::wrapper_mapper_t<Component*>>();

    // The string map (a sound component's sounds): a flat array of key, value, ... in key order.
    RegisterPropertyForm(rttr::type::get<StringMap>(),
                         {[](const rttr::variant& var, JsonValue& out, JsonAllocator& a) {
                              out.SetArray();
                              for (const auto& entry : var.get_value<StringMap>())
                              {
                                  out.PushBack(String(entry.first, a), a);
                                  out.PushBack(String(entry.second, a), a);
                              }
                              return ValueForm::Written;
                          },
                          [](const rttr::property& property, const JsonValue& value, Component* component,
                             std::string* problem) {
                              if (!value.IsArray())
                                  return true;
                              rttr::instance instance(component);
                              return ReadStringMap(property, value, instance, problem);
                          }});
}

void RegisterPropertyForm(const rttr::type& type, PropertyForm form)
{
    for (auto& entry : Forms())
    {
        if (entry.first == type)
        {
            entry.second = form;
            return;
        }
    }
    Forms().emplace_back(type, form);
}

std::string PropertyKey(const rttr::property& property)
{
    return "\"" + property.get_name().to_string() + "\"";
}

bool FormProblem(std::string* problem, const std::string& text)
{
    if (problem)
        *problem = text;
    return false;
}

bool ReadVec4(const JsonValue& value, glm::vec4& out)
{
    return JsonToVector<4>(value, out);
}

bool WriteVec4(const glm::vec4& value, JsonValue& out, JsonAllocator& allocator)
{
    return VectorToJson<4>(value, out, allocator);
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

    if (const PropertyForm* form = FormOf(var.get_type()))
        return form->write(var, out, a);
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

    // A type that another part of the game owns reads through its own form.
    if (const PropertyForm* form = FormOf(property.get_type()))
        return form->read(property, value, component, problem);
    if (value.IsArray() || !value.IsString())
        return true;
    // In a button every text is an action name: its other strings are not set from files.
    if (!component->ReadsTextFromFiles())
        return true;
    property.set_value(instance, StringOf(value));
    return true;
}

void WriteEffect(const std::string& name, rttr::instance effect, JsonValue& out, JsonAllocator& a)
{
    out.SetObject();
    const rttr::type type = rttr::type::get_by_name(name);
    if (!type.is_valid() || !effect.is_valid())
        return;
    rttr::instance& instance = effect;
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
