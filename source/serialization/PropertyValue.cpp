/*
 * Converts one reflected property to or from one JSON value. Writing asks the scalar, vector and
 * plain list encoders in turn, and NoForm hands the value on to the next one. Reading branches on
 * the kind of the JSON value first, and inside arrays on the property's type. The component
 * functions run this plain layer and then turn to the table of registered forms, which is the only
 * state kept between calls. Readers build a complete value before they set the property, so a
 * malformed array changes nothing.
 */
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

// Matches the exact type only: a type that merely converts to T, such as double for float, is not
// accepted.
template <class T> bool Is(const rttr::type& type)
{
    return type == rttr::type::get<T>();
}

// The forms of the types that other parts of the game own, by reflected type. Filled at
// start-up on the main thread, read-only afterwards (the loading threads only read it).
std::vector<std::pair<rttr::type, PropertyForm>>& Forms()
{
    // Built on the first call, so code that registers a form does not depend on the order in which
    // static objects are constructed.
    static std::vector<std::pair<rttr::type, PropertyForm>> forms;
    return forms;
}

// The result points into the table's vector. Adding another form can move the entries, so the
// pointer must not be kept across a registration.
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
    // Widening a float to double is exact, so casting back on reading gives the same float.
    // SetDouble also keeps the number a real: 2.0f is written as 2.0, which ReadPropertyValue
    // offers to a float property, while a plain 2 would be offered as an int.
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
        // out already holds the elements before the bad one when this returns false, so a caller
        // must drop it.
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
        // PushBack moves a value and leaves the source null, so each vector gets a JsonValue of
        // its own.
        JsonValue inner;
        if (!VectorToJson<N>(vec, inner, a))
            return false;
        out.PushBack(inner, a);
    }
    return true;
}

// A string, a real, an integer or a truth value; NoForm for any other type.
ValueForm ScalarToJson(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    const rttr::type type = var.get_type();
    if (Is<std::string>(type))
        out = String(var.get_value<std::string>(), a);
    else if (Is<float>(type))
    {
        const float f = var.get_value<float>();
        // out is filled even for NaN or infinity; only the returned form tells the caller whether
        // it may be used.
        out = Real(f);
        return Finite(f) ? ValueForm::Written : ValueForm::NotFinite;
    }
    else if (Is<int>(type))
        out.SetInt(var.get_value<int>());
    else if (Is<bool>(type))
        out.SetBool(var.get_value<bool>());
    else
        return ValueForm::NoForm;
    return ValueForm::Written;
}

// A vector, or a list of vectors, as arrays of reals; NoForm for any other type.
ValueForm VectorFormToJson(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    // Lists exist for vec2 and vec4 only: a std::vector of vec3 has no branch here and ends in
    // NoForm.
    const rttr::type type = var.get_type();
    bool finite = false;
    if (Is<glm::vec2>(type))
        finite = VectorToJson<2>(var.get_value<glm::vec2>(), out, a);
    else if (Is<glm::vec3>(type))
        finite = VectorToJson<3>(var.get_value<glm::vec3>(), out, a);
    else if (Is<glm::vec4>(type))
        finite = VectorToJson<4>(var.get_value<glm::vec4>(), out, a);
    else if (Is<std::vector<glm::vec4>>(type))
        finite = VectorListToJson<4>(var.get_value<std::vector<glm::vec4>>(), out, a);
    else if (Is<std::vector<glm::vec2>>(type))
        finite = VectorListToJson<2>(var.get_value<std::vector<glm::vec2>>(), out, a);
    else
        return ValueForm::NoForm;
    return finite ? ValueForm::Written : ValueForm::NotFinite;
}

// The list as an array, each element by write; NotFinite as soon as one element has no finite form.
template <class T, class Write>
ValueForm ListToJson(const rttr::variant& var, JsonValue& out, JsonAllocator& a, Write&& write)
{
    out.SetArray();
    // A std::vector<bool> holds no separate bool objects; the const reference then binds to a
    // temporary that lives for one pass of the loop.
    for (const T& element : var.get_value<std::vector<T>>())
    {
        JsonValue value;
        if (!write(element, value))
            return ValueForm::NotFinite;
        out.PushBack(value, a);
    }
    return ValueForm::Written;
}

// A list of reals, integers, truth values, strings or [name, count] pairs; NoForm for any other type.
ValueForm PlainListToJson(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    const rttr::type type = var.get_type();
    // The comma expression stores the number first and then yields Finite(f) as the result, so one
    // NaN in the list stops ListToJson. The lambdas for the other element types end in true
    // because their values always have a JSON form.
    if (Is<std::vector<float>>(type))
        return ListToJson<float>(var, out, a, [](float f, JsonValue& v) { return v = Real(f), Finite(f); });
    if (Is<std::vector<int>>(type))
        return ListToJson<int>(var, out, a, [](int i, JsonValue& v) { return v.SetInt(i), true; });
    if (Is<std::vector<bool>>(type))
        return ListToJson<bool>(var, out, a, [](bool b, JsonValue& v) { return v.SetBool(b), true; });
    if (Is<std::vector<std::string>>(type))
        return ListToJson<std::string>(var, out, a,
                                       [&](const std::string& s, JsonValue& v) { return v = String(s, a), true; });
    if (Is<std::vector<NameAndCount>>(type))
        return ListToJson<NameAndCount>(var, out, a, [&](const NameAndCount& pair, JsonValue& v) {
            // The pair {"coin", 3} becomes ["coin", 3]. The count goes in as unsigned, so one
            // above 2147483647 does not turn negative.
            v.SetArray();
            v.PushBack(String(pair.first, a), a);
            v.PushBack(JsonValue(pair.second), a);
            return true;
        });
    return ValueForm::NoForm;
}

ValueForm PlainToJson(const rttr::variant& var, JsonValue& out, JsonAllocator& a)
{
    // An encoder that answers NoForm has not touched out, so the next one starts clean. NotFinite
    // ends the search, because the type was recognised and only its value cannot be written.
    ValueForm form = ScalarToJson(var, out, a);
    if (form == ValueForm::NoForm)
        form = VectorFormToJson(var, out, a);
    if (form == ValueForm::NoForm)
        form = PlainListToJson(var, out, a);
    return form;
}

void ReportUnwritable(ValueForm form, const rttr::property& property, const std::string& owner)
{
    // The two reasons go to different places, and Written matches neither branch, so it reports
    // nothing.
    if (form == ValueForm::NoForm)
    {
        PrintLine("Cannot serialize type of " + PropertyTypeName(property));
    }
    else if (form == ValueForm::NotFinite)
    {
        TraceError("Not saved: " + PropertyKey(property) + " of " + owner +
                               " is not a finite number; the key is left out and reads back as the default");
    }
}

// ---- reading --------------------------------------------------------------------------------

// The first N elements of an array, all numbers, as a float vector.
template <int N> bool JsonToVector(const JsonValue& value, glm::vec<N, float, glm::defaultp>& vec)
{
    // Only a shorter array is refused; extra elements are ignored, so [1, 2, 3] read as a vec2
    // gives (1, 2).
    if (!value.IsArray() || value.Size() < static_cast<rapidjson::SizeType>(N))
        return false;
    for (int i = 0; i < N; ++i)
    {
        const JsonValue& element = value[static_cast<rapidjson::SizeType>(i)];
        if (!element.IsNumber())
            return false;
        // GetDouble also converts integers, which is why [1, 2.5] is accepted here although a
        // single float property needs a real.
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
    // The deduced T is the type offered to the property. The readers here ignore the result, so a
    // value the property refuses leaves it unchanged and still counts as read.
    return property.set_value(instance, value);
}

// The first N numbers of the array as the property's vector.
template <int N>
bool ReadVector(const rttr::property& property, const JsonValue& value, rttr::instance& instance, std::string* problem)
{
    // The numbers land in a local vector first: an array that fails at its second element has
    // already changed v, but not the property.
    glm::vec<N, float, glm::defaultp> v(0.0f);
    if (!JsonToVector<N>(value, v))
        return FormProblem(problem, PropertyKey(property) + " needs " + VectorShape<N>() + " of numbers");
    Set(property, instance, v);
    return true;
}

// Every element read by read into a list that replaces the property's value. The first element
// that does not read refuses the whole list with needs: the value stays as it was, never half
// replaced.
template <class T, class Read>
bool ReadList(const rttr::property& property, const JsonValue& value, rttr::instance& instance, std::string* problem,
              const std::string& needs, Read&& read)
{
    std::vector<T> list;
    // GetArray requires an array, which ReadPropertyValue has checked before any list reader runs.
    // An empty array is valid and sets an empty list.
    for (const JsonValue& element : value.GetArray())
    {
        T item{};
        if (!read(element, item))
            return FormProblem(problem, PropertyKey(property) + needs);
        list.push_back(item);
    }
    Set(property, instance, list);
    return true;
}

template <int N>
bool ReadVectorList(const rttr::property& property, const JsonValue& value, rttr::instance& instance,
                    std::string* problem)
{
    using Vector = glm::vec<N, float, glm::defaultp>;
    // The message joins key, needs and shape: for a vec2 list named points it reads "points" needs
    // a list of [x, y] of numbers, with the key in quotes.
    return ReadList<Vector>(property, value, instance, problem,
                            std::string(" needs a list of ") + VectorShape<N>() + " of numbers",
                            [](const JsonValue& element, Vector& v) { return JsonToVector<N>(element, v); });
}

// [name, count] pairs: the parts in any order, a later part of a kind replacing an earlier one.
bool ReadNameCounts(const rttr::property& property, const JsonValue& value, rttr::instance& instance,
                    std::string* problem)
{
    const std::string key = PropertyKey(property);
    std::vector<NameAndCount> list;
    for (const JsonValue& element : value.GetArray())
    {
        if (!element.IsArray())
            return FormProblem(problem, key + " needs a list of [name, count] pairs");
        // A part that is absent keeps its start value: ["coin"] gives ("coin", 0) and [] gives an
        // empty name with 0. The loop overwrites, so ["a", 2, "b"] gives ("b", 2).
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

// A list of strings, reals, integers or truth values; true (nothing read) for any other type.
bool ReadPlainList(const rttr::property& property, const JsonValue& value, rttr::instance& instance,
                   std::string* problem)
{
    const rttr::type type = property.get_type();
    // In these lambdas the && stops before the assignment when the element is of the wrong kind,
    // so the getter is never called on a value it does not fit.
    if (Is<std::vector<std::string>>(type))
        return ReadList<std::string>(
            property, value, instance, problem, " needs a list of strings",
            [](const JsonValue& e, std::string& s) { return e.IsString() && (s = StringOf(e), true); });
    if (Is<std::vector<float>>(type))
        return ReadList<float>(
            property, value, instance, problem, " needs a list of numbers",
            [](const JsonValue& e, float& f) { return e.IsNumber() && (f = static_cast<float>(e.GetDouble()), true); });
    // IsInt refuses 2.0 as well as whole numbers outside the range of int, so nothing is rounded
    // or cut off.
    if (Is<std::vector<int>>(type))
        return ReadList<int>(property, value, instance, problem, " needs a list of integers",
                             [](const JsonValue& e, int& i) { return e.IsInt() && (i = e.GetInt(), true); });
    // The trailing true is needed: without it the expression would yield the value just read, and
    // a list containing false would be refused.
    if (Is<std::vector<bool>>(type))
        return ReadList<bool>(property, value, instance, problem, " needs a list of true/false",
                              [](const JsonValue& e, bool& b) { return e.IsBool() && (b = e.GetBool(), true); });
    // Types with a registered form also arrive here when their value is an array. They must pass
    // without an error so that ReadComponentProperty can go on to their own reader.
    return true;
}

bool ReadArray(const rttr::property& property, const JsonValue& value, rttr::instance& instance, std::string* problem)
{
    const rttr::type type = property.get_type();
    if (Is<glm::vec2>(type))
        return ReadVector<2>(property, value, instance, problem);
    if (Is<glm::vec3>(type))
        return ReadVector<3>(property, value, instance, problem);
    if (Is<glm::vec4>(type))
        return ReadVector<4>(property, value, instance, problem);
    if (Is<std::vector<glm::vec4>>(type))
        return ReadVectorList<4>(property, value, instance, problem);
    if (Is<std::vector<glm::vec2>>(type))
        return ReadVectorList<2>(property, value, instance, problem);
    if (Is<std::vector<NameAndCount>>(type))
        return ReadNameCounts(property, value, instance, problem);
    // The other lists, the component forms, or a type without an array form.
    return ReadPlainList(property, value, instance, problem);
}

// ---- component forms ------------------------------------------------------------------------

bool ReadStringMap(const rttr::property& property, const JsonValue& value, rttr::instance& instance,
                   std::string* problem)
{
    const std::string key = PropertyKey(property);
    // The loop reads two elements at a time, and this check keeps value[i + 1] inside the array.
    // For example, ["a", "x", "b", "y"] gives a = x and b = y, while three strings are refused.
    if (value.Size() % 2 != 0)
        return FormProblem(problem, key + " needs an even number of strings (key, value, ...)");
    StringMap map;
    for (rapidjson::SizeType i = 0; i < value.Size(); i += 2)
    {
        if (!value[i].IsString() || !value[i + 1].IsString())
            return FormProblem(problem, key + " needs strings only (key, value, ...)");
        map.insert({StringOf(value[i]), StringOf(value[i + 1])}); // a key met twice keeps its first value
    }
    // Reached only when every pair was valid, so the old map is replaced whole or not at all.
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
                              // Both functions of this form are lambdas without captures, since
                              // PropertyForm stores plain function pointers.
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
                              // ReadComponentProperty passes on a value of any kind, and
                              // ReadStringMap asks for its size and elements, which only an array
                              // has.
                              if (!value.IsArray())
                                  return true;
                              rttr::instance instance(component);
                              return ReadStringMap(property, value, instance, problem);
                          }});
}

void RegisterPropertyForm(const rttr::type& type, PropertyForm form)
{
    // FormOf returns the first match, so a second entry for the same type would never be found;
    // the existing one is overwritten instead.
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
    // Callers that do not want the reason pass null. The constant false lets a reader store its
    // message and fail in one return statement.
    if (problem)
        *problem = text;
    return false;
}

bool ReadVec4(const JsonValue& value, glm::vec4& out)
{
    // out can be partly overwritten on failure: [1, 2, "x", 4] returns false with 1 and 2 already
    // stored.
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
    // Reflection gives an invalid variant when the property cannot be read from this instance; it
    // holds no type to compare, so it is treated as having no form.
    if (!var.is_valid())
        return ValueForm::NoForm;
    return PlainToJson(var, out, allocator);
}

bool ReadPropertyValue(const rttr::property& property, const JsonValue& value, rttr::instance instance,
                       std::string* problem)
{
    // A lookup of an unknown name gives an invalid property, so a key the class does not have is
    // skipped and is no error.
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
    // Strings, null, objects and integers outside the range of int reach this point with nothing
    // set. 3000000000, for example, is neither a double nor an int to RapidJSON.
    return true;
}

ValueForm WriteComponentProperty(const rttr::property& property, Component* component, JsonValue& out,
                                 JsonAllocator& a)
{
    rttr::instance instance(component);
    rttr::variant var = property.get_value(instance);
    if (!var.is_valid())
        return ValueForm::NoForm;
    // The plain encoders come first, so a form registered for a type they know is not used for
    // writing. NotFinite is returned at once as well.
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
    // Without a property or a component there is nothing to set, and this counts as success, so
    // the caller sees no problem.
    if (!property.is_valid() || !component)
        return true;
    rttr::instance instance(component);
    // A malformed plain array ends the read here with its reason. For a type the plain layer does
    // not know, this call sets nothing and returns true, and the value goes on to the registered
    // form.
    if (!ReadPropertyValue(property, value, instance, problem))
        return false;

    // A type that another part of the game owns reads through its own form.
    if (const PropertyForm* form = FormOf(property.get_type()))
        return form->read(property, value, component, problem);
    // Numbers, flags and arrays were already offered by the plain layer, so only text is left to
    // handle.
    if (value.IsArray() || !value.IsString())
        return true;
    // In a button every text is an action name: its other strings are not set from files.
    if (className == "MenuComponent")
        return true;
    // A property of another type refuses the string and keeps its value, and the result is still
    // true.
    property.set_value(instance, StringOf(value));
    return true;
}

void WriteEffect(const std::string& name, rttr::instance effect, JsonValue& out, JsonAllocator& a)
{
    // Made an object before the checks, so an unknown name or an invalid effect still leaves {} in
    // out.
    out.SetObject();
    const rttr::type type = rttr::type::get_by_name(name);
    if (!type.is_valid() || !effect.is_valid())
        return;
    rttr::instance& instance = effect;
    for (const rttr::property& property : type.get_properties())
    {
        JsonValue value;
        // Only the plain layer is asked, so a property whose type has just a registered form comes
        // back as NoForm and is reported.
        ValueForm form = WritePropertyValue(property, instance, value, a);
        if (form != ValueForm::Written)
        {
            ReportUnwritable(form, property, "effect " + name);
            // One property that cannot be written costs only its own key; the rest of the effect
            // is still saved.
            continue;
        }
        const std::string key = property.get_name().to_string();
        // The key is copied through the allocator because the local string ends with this pass,
        // while the member stays in out. AddMember moves value, leaving it null.
        out.AddMember(String(key, a), value, a);
    }
}

// Lets code outside this file give the same report that WriteEffect gives, since ReportUnwritable
// is local to it.
void ReportUnwritableProperty(ValueForm form, const rttr::property& property, const std::string& owner)
{
    ReportUnwritable(form, property, owner);
}
