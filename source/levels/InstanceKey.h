#pragma once
#include <cstddef>
#include <string_view>

#include <rapidjson/document.h>
#include <rttr/type>

#include "core/Component.h"

// Reflected properties of a component by name, for the few values a level file keeps per object.
template <class T> bool SetReflected(Component* component, const char* propertyName, const T& value)
{
    rttr::property property = rttr::type::get(*component).get_property(propertyName);
    return property.is_valid() && property.set_value(rttr::instance(component), value);
}

template <class T> bool GetReflected(Component* component, const char* propertyName, T& out)
{
    rttr::property property = rttr::type::get(*component).get_property(propertyName);
    if (!property.is_valid())
        return false;
    rttr::variant value = property.get_value(rttr::instance(component));
    if (!value.is_valid() || !value.is_type<T>())
        return false;
    out = value.get_value<T>();
    return true;
}

// The settings a level file keeps per object for its transform and its light: one table that
// the reader and the writer share, in the order written. The reader takes any order and, for
// the number kinds, integers as well as reals.
enum class KeyKind
{
    Number,  // a real
    Pair,    // [x, y]
    Quad,    // [r, g, b, a]
    Integer, // an integer
    Flag,    // true / false
};

struct KeyValue
{
    float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int n = 0;
    bool flag = false;
};

struct InstanceKey
{
    const char* key;
    KeyKind kind;
    bool (*get)(Component* owner, KeyValue& out); // false: nothing to write
    void (*set)(Component* owner, const KeyValue& in);
};

// The transform's keys ("rotation", "scale", "translation", "z", "DynamicZ") and the light's
// ("Radius", "Luminosity", "Color", "Flicker", "On"), in the order they are written.
extern const InstanceKey TransformKeys[5];
extern const InstanceKey LightKeys[5];

template <std::size_t N> const InstanceKey* FindKey(const InstanceKey (&keys)[N], std::string_view key)
{
    for (const InstanceKey& k : keys)
    {
        if (key == k.key)
            return &k;
    }
    return nullptr;
}

// The object of one component's settings, every key of the table whose value the owner has.
template <std::size_t N>
rapidjson::Value WriteKeys(const InstanceKey (&keys)[N], Component* owner, rapidjson::Document::AllocatorType& a)
{
    rapidjson::Value out(rapidjson::kObjectType);
    for (const InstanceKey& k : keys)
    {
        KeyValue v;
        if (!k.get(owner, v))
            continue;
        rapidjson::Value value;
        switch (k.kind)
        {
        case KeyKind::Number:
            value.SetDouble(static_cast<double>(v.f[0]));
            break;
        case KeyKind::Pair:
        case KeyKind::Quad:
            value.SetArray();
            for (int i = 0; i < (k.kind == KeyKind::Pair ? 2 : 4); ++i)
                value.PushBack(rapidjson::Value(static_cast<double>(v.f[i])), a);
            break;
        case KeyKind::Integer:
            value.SetInt(v.n);
            break;
        case KeyKind::Flag:
            value.SetBool(v.flag);
            break;
        }
        out.AddMember(rapidjson::Value(rapidjson::StringRef(k.key)), value, a);
    }
    return out;
}
