#pragma once
#include <string>

#include <rapidjson/document.h>
#include <rttr/type>

#include <glm/glm.hpp>

class Component;

// The value codec behind the keys of archetype and level files: one reflected property of one
// object to and from one JSON value. The form is chosen by the property's reflected type:
//
//   std::string                     "text"
//   float                           a real: 1.0, 0.10000000149011612 (shortest round-trip digits)
//   int                             an integer
//   bool                            true / false
//   glm::vec2, vec3, vec4           [x, y], [x, y, z], [x, y, z, w]
//   std::vector<glm::vec2 / vec4>   [[x, y], ...] / [[x, y, z, w], ...]
//   std::vector<float / int / bool> [n, ...]
//   std::vector<std::string>        ["s", ...]
//   std::vector<std::pair<std::string, unsigned int>>   [["name", count], ...]
// and, for component properties only, the forms in the table of forms (RegisterPropertyForm):
//   std::map<std::string, std::string>  a flat array [key1, value1, key2, value2, ...] (here)
// and those that the owners of the types register in their Register functions:
//   MenuAction*                     the action's class name, "" when the slot holds none (ui)
//   ColliderType                    its integer value (written; reading leaves it to the class)
//   std::vector<lineSegment*>       [[x1, y1, x2, y2], ...] (physics)
//   EmitterType                     its integer value (0 to 2)
//   std::vector<ParticleEffect*>    [{"name": "GravityEffect", ...}, ...] (particles)
//
// Numbers keep their kind: a float property is set only from a JSON real (2.0, not 2), an int
// property only from an integer, a bool only from true or false. Numbers inside arrays may be
// of either kind.

// Run once at start-up (RegisterAllTypes), before any level-loading thread reads a file.
void RegisterPropertyForms();

using JsonValue = rapidjson::Value;
using JsonAllocator = rapidjson::Document::AllocatorType;

// What encoding a property gave.
enum class ValueForm
{
    Written,   // the value is in out
    NoForm,    // the property's type has no JSON form
    NotFinite, // a float of the value is NaN or infinite, which JSON cannot hold
};

// Plain layer: text, numbers, flags, vectors and flat lists; serves components and particle
// effects alike. Encodes the property's current value on instance into out.
ValueForm WritePropertyValue(const rttr::property& property, rttr::instance instance, JsonValue& out,
                             JsonAllocator& allocator);

// Plain layer: sets the property on instance from value by the rules above (strings are set by
// the component layer). A value the property does not take (another number kind, a read-only
// property, a type without a plain form) sets nothing and is no error. Returns false, with the
// reason in problem, when an array is malformed for the property's form; nothing is set then.
bool ReadPropertyValue(const rttr::property& property, const JsonValue& value, rttr::instance instance,
                       std::string* problem = nullptr);

// The JSON form of one reflected type that the plain layer does not know. write encodes a value
// of the type into out. read sets the property of a component from a value of any JSON kind:
// a kind the form does not take sets nothing and is no error; a malformed value returns false
// with the reason in problem (FormProblem).
struct PropertyForm
{
    ValueForm (*write)(const rttr::variant& value, JsonValue& out, JsonAllocator& allocator);
    bool (*read)(const rttr::property& property, const JsonValue& value, Component* component, std::string* problem);
};
// Files the form of a type (a second call for the same type replaces it). Run at start-up, on
// the main thread, from the Register function of the code that owns the type.
void RegisterPropertyForm(const rttr::type& type, PropertyForm form);

// Helpers for the forms: the property's name in quotes, for messages; the reason of a failed
// read (always returns false); a four-number array to and from a vec4 (reading takes the first
// four elements, all numbers; writing fails on a number that is not finite).
std::string PropertyKey(const rttr::property& property);
bool FormProblem(std::string* problem, const std::string& text);
bool ReadVec4(const JsonValue& value, glm::vec4& out);
bool WriteVec4(const glm::vec4& value, JsonValue& out, JsonAllocator& allocator);

// Component layer: the plain forms and the component forms, for one property of a component.
ValueForm WriteComponentProperty(const rttr::property& property, Component* component, JsonValue& out,
                                 JsonAllocator& allocator);

// Component layer: sets one member of a component object read from a file: the plain rules,
// then the registered forms (menu actions, the emitter type, line segments, string maps, effect
// lists), then text values (unless the component reads none from files: a button's strings are
// all action names). className is the component's class name. Returns false, with the reason in problem, when the value is
// malformed (what could be read is kept). Exceptions of setters pass through.
bool ReadComponentProperty(const std::string& className, const rttr::property& property, const JsonValue& value,
                           Component* component, std::string* problem = nullptr);

// One effect object: {"name": its class name, then every reflected property of the class named
// name, in reflection order, in its plain form}. A name that is no reflected class, or no
// effect, gives {}.
void WriteEffect(const std::string& name, rttr::instance effect, JsonValue& out, JsonAllocator& allocator);

// The type name printed in "Cannot serialize type of ..." for a property without a form.
std::string PropertyTypeName(const rttr::property& property);

// Tells about a property that was left out of a file: a type without a form prints
// "Cannot serialize type of " + its type name on standard output; a value that is not a finite
// number goes to the error trace (owner names the component or effect).
void ReportUnwritableProperty(ValueForm form, const rttr::property& property, const std::string& owner);
