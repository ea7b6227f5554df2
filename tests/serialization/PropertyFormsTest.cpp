/*
 * Checks how component properties turn into JSON and back, one property at a time. Most tests send
 * a JSON text through RoundTrip, which parses it, reads it into a live component, writes the same
 * property out again and returns both outcomes as a Trip. The table tests build a new component
 * for each row, so a row starts from the defaults; the menu and effect tests keep one component,
 * because they are about what survives from one read to the next. Values that cannot be written
 * are set on the component directly, since JSON text cannot carry a NaN or an infinity.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/GameObject.h"
#include "serialization/PropertyValue.h"
#include "serialization/Scratch.h"
#include "serialization/TestTypes.h"

namespace
{
// The plain Writer puts no spaces or line breaks between tokens, so expected texts in the tables
// must be spelled that way: "[3, 4]" going in comes back as "[3.0,4.0]".
std::string Compact(const JsonValue& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// An unknown class or key gives an invalid property instead of an exception, which is why
// RoundTrip checks is_valid before it relies on the result.
rttr::property Property(const char* className, const std::string& key)
{
    return rttr::type::get_by_name(className).get_property(key);
}

// Reads json into the property key of component, then writes the property back.
struct Trip
{
    // Also true when a value of the wrong kind was ignored: reading 2 into Speed succeeds and
    // changes nothing.
    bool readOk = false;
    std::string problem;
    ValueForm form = ValueForm::NoForm;
    // Stays empty unless form is Written.
    std::string written;
};

// The property is written back even after a refused read, so the caller can see what the component
// holds then. The checks are EXPECT because gtest's ASSERT macros need a function that returns
// void.
Trip RoundTrip(Component* component, const std::string& key, const std::string& json)
{
    Trip trip;
    rapidjson::Document in;
    in.Parse(json.c_str());
    EXPECT_FALSE(in.HasParseError()) << json;
    const std::string className = component->GetComponentName();
    rttr::property property = Property(className.c_str(), key);
    EXPECT_TRUE(property.is_valid()) << key;
    trip.readOk = ReadComponentProperty(className, property, in, component, &trip.problem);
    // The value may keep its strings and arrays in this document's allocator, so it is turned into
    // text before the function returns and the document goes away.
    rapidjson::Document out;
    JsonValue value;
    trip.form = WriteComponentProperty(property, component, value, out.GetAllocator());
    if (trip.form == ValueForm::Written)
        trip.written = Compact(value);
    return trip;
}

struct FormCase
{
    const char* key;
    const char* in;
    const char* out;
    // May be null, as in NumbersKeepTheirKind, which compares the written text alone; calling an
    // empty std::function throws.
    std::function<bool(const FormsTestComponent&)> holds;
};

const float kQuiet = std::numeric_limits<float>::quiet_NaN();
}

// Each form: JSON in, the value it sets, the JSON written back.
TEST(PropertyForms, EachFormReadsAndWritesBack)
{
    using C = const FormsTestComponent&;
    // Some rows differ on purpose between in and out. A float is widened to double for writing, so
    // 0.1 becomes 0.10000000149011612. A third number in a vec2 is dropped. In a name and count
    // pair the order is free, a missing part becomes "" or 0, and the last of each kind wins:
    // ["A", 1, "B", 2] gives B and 2. The count 4000000000 is above the int limit of 2147483647
    // but fits 32 unsigned bits. SoundMap is a flat list of key, value, key, value; it comes back
    // sorted by key, and the first value of a repeated key stays.
    const FormCase cases[] = {
        {"Text", R"("say \"hi\"\n")", R"("say \"hi\"\n")", [](C c) { return c.text == "say \"hi\"\n"; }},
        {"Speed", "0.25", "0.25", [](C c) { return c.speed == 0.25f; }},
        {"Speed", "0.1", "0.10000000149011612", [](C c) { return c.speed == 0.1f; }},
        {"Speed", "1.0", "1.0", [](C c) { return c.speed == 1.0f; }},
        {"Count", "-3", "-3", [](C c) { return c.count == -3; }},
        {"On", "true", "true", [](C c) { return c.on; }},
        {"Offset", "[3, 4]", "[3.0,4.0]", [](C c) { return c.offset == glm::vec2(3, 4); }},
        {"Offset", "[1.5, 2.5, 9]", "[1.5,2.5]", [](C c) { return c.offset == glm::vec2(1.5f, 2.5f); }},
        {"Place", "[1, 2, 3]", "[1.0,2.0,3.0]", [](C c) { return c.place == glm::vec3(1, 2, 3); }},
        {"Color", "[0.5, 0.25, 1, 0]", "[0.5,0.25,1.0,0.0]", [](C c) { return c.color == glm::vec4(0.5f, 0.25f, 1, 0); }},
        {"Colors", "[[1,0,0,1],[0,1,0,0.5]]", "[[1.0,0.0,0.0,1.0],[0.0,1.0,0.0,0.5]]",
         [](C c) { return c.colors.size() == 2 && c.colors[1] == glm::vec4(0, 1, 0, 0.5f); }},
        {"Points", "[[1,2],[3,4]]", "[[1.0,2.0],[3.0,4.0]]", [](C c) { return c.points.size() == 2; }},
        {"Floats", "[]", "[]", [](C c) { return c.floats.empty(); }},
        {"Floats", "[1, 2.5]", "[1.0,2.5]", [](C c) { return c.floats == std::vector<float>{1.0f, 2.5f}; }},
        {"Ints", "[1, -2]", "[1,-2]", [](C c) { return c.ints == std::vector<int>{1, -2}; }},
        {"Flags", "[true, false]", "[true,false]", [](C c) { return c.flags == std::vector<bool>{true, false}; }},
        {"Strings", R"(["a", "b"])", R"(["a","b"])", [](C c) { return c.strings.size() == 2 && c.strings[1] == "b"; }},
        {"Names and Chances", R"([["Key", 3]])", R"([["Key",3]])", [](C c) { return c.chances[0].second == 3u; }},
        {"Names and Chances", R"([[3, "Key"]])", R"([["Key",3]])", [](C c) { return c.chances[0].first == "Key"; }},
        {"Names and Chances", R"([["A"], [4000000000]])", R"([["A",0],["",4000000000]])",
         [](C c) { return c.chances.size() == 2; }},
        {"Names and Chances", R"([["A", 1, "B", 2]])", R"([["B",2]])", [](C c) { return c.chances.size() == 1; }},
        {"SoundMap", R"(["ShootSFX", "Audio\\shoot.wav", "DieSFX", "Audio\\die.wav"])",
         R"(["DieSFX","Audio\\die.wav","ShootSFX","Audio\\shoot.wav"])", [](C c) { return c.soundMap.size() == 2; }},
        {"SoundMap", R"(["K", "first", "K", "second"])", R"(["K","first"])",
         [](C c) { return c.soundMap.at("K") == "first"; }},
        {"Line Segments", "[[1, 2, 3, 4], [5, 6, 7, 8.5]]", "[[1.0,2.0,3.0,4.0],[5.0,6.0,7.0,8.5]]",
         [](C c) { return c.segments.size() == 2 && c.segments[1]->y2 == 8.5f; }},
        {"ColliderType", "0", "2", [](C c) { return c.kind == ColliderType::Box; }},
        {"Emitter Type", "1", "1", [](C c) { return c.emitterType == EmitterType::Burst; }},
    };
    GameObject object("Forms", "", false);
    for (const FormCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.key) + " <- " + row.in);
        // New for each row: several rows set the same key, and a value left by the row before
        // could hide a read that did nothing.
        FormsTestComponent component(&object);
        Trip trip = RoundTrip(&component, row.key, row.in);
        EXPECT_TRUE(trip.readOk) << trip.problem;
        // Looks at the member itself, because a mistake in reading that is mirrored in writing
        // would still give the right text.
        EXPECT_TRUE(row.holds(component));
        ASSERT_EQ(trip.form, ValueForm::Written);
        EXPECT_EQ(trip.written, row.out);
    }
}

// A float takes only a real, an int only an integer, a flag only true or false; anything else
// leaves the property as it was, without complaint.
TEST(PropertyForms, NumbersKeepTheirKind)
{
    // Where the kind does not fit, out is the default: 0.5, 7, false, "start" or [0.0,0.0]. JSON 2
    // is an integer and 2e0 a real, so only the second reaches Speed. 18446744073709551616 is
    // 2^64, one more than an unsigned 64-bit integer holds, so the parser makes it a real and
    // Speed takes it; the written digits are the short form of that same double. 3000000000 is an
    // integer but exceeds the int limit, so Count stays 7.
    const FormCase cases[] = {
        {"Speed", "2", "0.5", nullptr},
        {"Speed", "2.0", "2.0", nullptr},
        {"Speed", "2e0", "2.0", nullptr},
        {"Speed", "true", "0.5", nullptr},
        {"Speed", "18446744073709551616", "18446744073709553000.0", nullptr},
        {"Count", "2.0", "7", nullptr},
        {"Count", "3000000000", "7", nullptr},
        {"Count", "\"2\"", "7", nullptr},
        {"Count", "null", "7", nullptr},
        {"On", "1", "false", nullptr},
        {"Text", "5", "\"start\"", nullptr},
        {"Offset", "2.0", "[0.0,0.0]", nullptr},
    };
    GameObject object("Kinds", "", false);
    for (const FormCase& row : cases)
    {
        SCOPED_TRACE(std::string(row.key) + " <- " + row.in);
        FormsTestComponent component(&object);
        Trip trip = RoundTrip(&component, row.key, row.in);
        EXPECT_TRUE(trip.readOk) << trip.problem;
        EXPECT_EQ(trip.written, row.out);
    }
    // Ignoring a value of the wrong kind must leave no line in the error log either.
    EXPECT_EQ(scratch::NewErrors(), "");
}

// Malformed values inside a form set nothing and say why; nothing is read past an array's end.
TEST(PropertyForms, MalformedValuesSetNothing)
{
    // The message is a part of the expected reason, searched for anywhere in the problem text.
    struct Bad
    {
        const char* key;
        const char* in;
        const char* message;
    } cases[] = {
        {"Offset", "[1]", "\"Offset\" needs [x, y] of numbers"},
        {"Offset", "[1, \"a\"]", "\"Offset\" needs [x, y] of numbers"},
        {"Color", "[1, 2, 3]", "\"Color\" needs [x, y, z, w] of numbers"},
        {"Colors", "[[1, 2, 3, 4], [1, 2]]", "\"Colors\" needs a list of [x, y, z, w] of numbers"},
        {"Points", "[5]", "\"Points\" needs a list of [x, y] of numbers"},
        {"Floats", "[1, \"2\"]", "\"Floats\" needs a list of numbers"},
        {"Ints", "[1, 2.5]", "\"Ints\" needs a list of integers"},
        {"Flags", "[true, 0]", "\"Flags\" needs a list of true/false"},
        {"Strings", "[\"a\", 1]", "\"Strings\" needs a list of strings"},
        {"Names and Chances", "[\"A\"]", "\"Names and Chances\" needs a list of [name, count] pairs"},
        {"Names and Chances", "[[\"A\", -1]]", "a pair holds a name and a count"},
        {"SoundMap", "[\"a\"]", "\"SoundMap\" needs an even number of strings"},
        {"SoundMap", "[\"a\", 1]", "\"SoundMap\" needs strings only"},
        {"Line Segments", "[[1, 2, 3]]", "\"Line Segments\" needs a list of [x1, y1, x2, y2] of numbers"},
        {"Line Segments", "[[1, 2, 3, 4], 7]", "\"Line Segments\" needs a list of [x1, y1, x2, y2] of numbers"},
        {"Emitter Type", "7", "\"Emitter Type\" needs 0 (Continuous), 1 (Burst) or 2 (Control)"},
        {"Emitter Type", "\"Burst\"", "\"Emitter Type\" needs 0 (Continuous), 1 (Burst) or 2 (Control)"},
    };
    GameObject object("Bad", "", false);
    FormsTestComponent fresh(&object);
    for (const Bad& row : cases)
    {
        SCOPED_TRACE(std::string(row.key) + " <- " + row.in);
        FormsTestComponent component(&object);
        // Reading null here serves to get the property's text before the bad value arrives;
        // whether that read succeeded is not looked at.
        std::string before = RoundTrip(&component, row.key, "null").written;
        Trip trip = RoundTrip(&component, row.key, row.in);
        EXPECT_FALSE(trip.readOk);
        EXPECT_NE(trip.problem.find(row.message), std::string::npos) << trip.problem;
        // A list is refused as a whole: in [[1, 2, 3, 4], [1, 2]] the first colour is well formed,
        // yet it must not stay behind in the component.
        EXPECT_EQ(trip.written, before);
    }
}

// Values without a JSON form never reach the file: a NaN or an infinity leaves the key out, and
// a type without a form prints its name.
TEST(PropertyForms, UnwritableValuesAreLeftOut)
{
    GameObject object("NaN", "", false);
    FormsTestComponent component(&object);
    rapidjson::Document out;
    JsonValue value;

    // The bad values pile up on one component, which does no harm because each call below writes a
    // single property.
    component.speed = kQuiet;
    EXPECT_EQ(WriteComponentProperty(Property("FormsTestComponent", "Speed"), &component, value, out.GetAllocator()),
              ValueForm::NotFinite);
    // One bad number is enough to leave out the whole vector, here 1.0 beside an infinity; the
    // list of floats below follows the same rule.
    component.offset = glm::vec2(1.0f, std::numeric_limits<float>::infinity());
    EXPECT_EQ(WriteComponentProperty(Property("FormsTestComponent", "Offset"), &component, value, out.GetAllocator()),
              ValueForm::NotFinite);
    component.floats = {1.0f, -std::numeric_limits<float>::infinity()};
    EXPECT_EQ(WriteComponentProperty(Property("FormsTestComponent", "Floats"), &component, value, out.GetAllocator()),
              ValueForm::NotFinite);
    // Segments are held by pointer, so the check has to reach the numbers inside each one.
    component.segments.push_back(new lineSegment{0.0f, kQuiet, 1.0f, 1.0f});
    EXPECT_EQ(WriteComponentProperty(Property("FormsTestComponent", "Line Segments"), &component, value,
                                     out.GetAllocator()),
              ValueForm::NotFinite);
    // This answer depends on the property's type, not on the value it holds, unlike NotFinite
    // above.
    EXPECT_EQ(WriteComponentProperty(Property("FormsTestComponent", "Fire Type"), &component, value, out.GetAllocator()),
              ValueForm::NoForm);

    testing::internal::CaptureStdout();
    // The line printed names the type of the property, UnnamedKind, and not the key "Fire Type" or
    // the component.
    ReportUnwritableProperty(ValueForm::NoForm, Property("FormsTestComponent", "Fire Type"), "FormsTestComponent");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot serialize type of UnnamedKind\n");
}

TEST(PropertyForms, MenuActionsByClassName)
{
    GameObject object("Button", "", false);
    TestButtonComponent button(&object);
    // With no action set yet, the property is written as the empty name.
    EXPECT_EQ(RoundTrip(&button, "Left Click", "\"\"").written, "\"\"");

    Trip left = RoundTrip(&button, "Left Click", "\"TestQuitAction\"");
    Trip right = RoundTrip(&button, "Right Click", "\"TestOptionsAction\"");
    EXPECT_EQ(left.written, "\"TestQuitAction\"");
    EXPECT_EQ(right.written, "\"TestOptionsAction\"");
    // Stops the test here if the action is missing or of another class, since the rest compares
    // against this object.
    ASSERT_NE(dynamic_cast<TestQuitAction*>(button.left), nullptr);
    MenuAction* held = button.left;

    // The empty name, the base class, a misspelling and a class that is no action keep the action.
    const char* keep[] = {"\"\"", "\"MenuAction\"", "\"TestQuitActio\"", "\"TransformComponent\""};
    for (const char* name : keep)
    {
        Trip trip = RoundTrip(&button, "Left Click", name);
        // Compares pointers: a new action of the same class would give the same text but fail
        // here.
        EXPECT_EQ(button.left, held) << name;
        EXPECT_EQ(trip.written, "\"TestQuitAction\"") << name;
    }
    EXPECT_NE(RoundTrip(&button, "Left Click", "\"TestQuitActio\"").problem.find("no menu action class named"),
              std::string::npos);
}

TEST(PropertyForms, EffectListsFileEveryEntryThroughTheEmitter)
{
    GameObject object("Emitter", "", false);
    TestEmitterComponent emitter(&object);
    // Both effects go in under "On Emit Effects", yet the colour effect is expected in
    // updateEffects: the emitter picks the list, not the key that was read.
    const char* json = R"([{"name": "TestGravityEffect", "Gravity": 9.5, "Direction": [0, 1]},
                           {"Steps": 4, "name": "TestColorEffect", "Colors": [[1, 0, 0, 1]]}])";
    Trip onEmit = RoundTrip(&emitter, "On Emit Effects", json);
    EXPECT_TRUE(onEmit.readOk) << onEmit.problem;
    // Both sizes are asserted before the lists are indexed and their entries cast to a concrete
    // effect class.
    ASSERT_EQ(emitter.onEmitEffects.size(), 1u);
    ASSERT_EQ(emitter.updateEffects.size(), 1u);
    EXPECT_EQ(static_cast<TestGravityEffect*>(emitter.onEmitEffects[0])->gravity, 9.5f);
    // Members before "name" have no effect yet: Steps stays 0.
    EXPECT_EQ(static_cast<TestColorEffect*>(emitter.updateEffects[0])->steps, 0);
    // The name is written first, so members that follow it find their effect when this text is
    // read again.
    EXPECT_EQ(onEmit.written, R"([{"name":"TestGravityEffect","Gravity":9.5,"Direction":[0.0,1.0]}])");
    // Reading an empty list removes nothing: the colour effect filed by the read above is still
    // there to be written.
    EXPECT_EQ(RoundTrip(&emitter, "Update Effects", "[]").written,
              R"([{"name":"TestColorEffect","Colors":[[1.0,0.0,0.0,1.0]],"Steps":0}])");

    // Reading the same effect again reuses it.
    RoundTrip(&emitter, "Update Effects", R"([{"name": "TestGravityEffect", "Gravity": 1.0}])");
    // The gravity effect was read under the other key this time, but the one already in
    // onEmitEffects is updated from 9.5 to 1.0 and no second one is added.
    EXPECT_EQ(emitter.onEmitEffects.size(), 1u);
    EXPECT_EQ(static_cast<TestGravityEffect*>(emitter.onEmitEffects[0])->gravity, 1.0f);
}
