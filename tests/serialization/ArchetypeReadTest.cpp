/*
 * Checks how archetype JSON turns into a GameObject, what is reported when the text is broken, and
 * that saving gives back the same bytes. A test writes text into the scratch data folder, loads it
 * by archetype name and then looks at both the object and scratch::NewErrors. Successful loads are
 * expected to leave that error text empty. Reading the errors also clears the way for the next
 * case, so a test that provokes a message collects it before going on.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/Scratch.h"
#include "serialization/TestTypes.h"

namespace
{
using Object = std::unique_ptr<GameObject>;

// Takes ownership of the loaded object. A refused or missing file gives an empty pointer, so
// callers compare with nullptr before they look inside.
Object Load(const std::string& name, bool uniqueName = false, bool deferred = false)
{
    return Object(LoadArchetypeFile(name, uniqueName, deferred));
}

// Keeps the order in which the object holds its components, since several tests depend on that
// order and not just on which classes are present.
std::vector<std::string> ClassNames(const GameObject& object)
{
    std::vector<std::string> names;
    for (Component* c : object.GetComponents())
        names.push_back(c->GetComponentName());
    return names;
}

// Fixtures are read from the test source folder and copied into scratch before loading, so saving
// an archetype overwrites the copy and leaves the fixture as it was.
std::string Fixture(const std::string& name)
{
    return scratch::ReadFile(std::string(VORINE_TEST_DIR) + "/serialization/fixtures/" + name);
}
}

// A file the game wrote reads back to the same object, and writing that object again gives the
// same bytes.
TEST(ArchetypeRead, RoundTripIsByteForByte)
{
    const std::string text = Fixture("RoundTrip.json");
    // Without this a missing fixture would show up further down as a confusing parse error.
    ASSERT_FALSE(text.empty());
    scratch::WriteArchetype("RoundTrip", text);
    Object object = Load("RoundTrip");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(scratch::NewErrors(), "");
    EXPECT_EQ(object->GetArchetypeName(), "RoundTrip");
    EXPECT_FALSE(object->IsLocked());
    EXPECT_EQ(object->GetTile(), 12);
    EXPECT_EQ(ClassNames(*object), (std::vector<std::string>{"TransformComponent", "FormsTestComponent",
                                                              "TestButtonComponent", "TestEmitterComponent",
                                                              "TestFollowerComponent"}));
    auto* transform = object->Get<TransformComponent>();
    EXPECT_EQ(transform->GetTranslation(), glm::vec2(-690.0f, 370.5f));
    // One click holds an action and the other holds none, so the save below has to write both
    // states back correctly.
    auto* button = object->Get<TestButtonComponent>("TestButtonComponent");
    ASSERT_NE(button->left, nullptr);
    EXPECT_EQ(button->left->name, "TestQuitAction");
    EXPECT_EQ(button->right, nullptr);

    // The save goes over the very file that was loaded, which is why the comparison uses the text
    // kept in memory.
    ASSERT_TRUE(SaveArchetype(object.get()).Done());
    EXPECT_EQ(scratch::ReadFile(scratch::ArchetypePath("RoundTrip")), text);
    // No temporary file may stay behind once the save is done.
    EXPECT_FALSE(scratch::Exists("GameObjectArchetypes/temp.test"));
    // This time the input is the saver's own output, so a second round shows that the result is
    // stable.
    Object again = Load("RoundTrip");
    ASSERT_TRUE(SaveArchetype(again.get()).Done());
    EXPECT_EQ(scratch::ReadFile(scratch::ArchetypePath("RoundTrip")), text);
}

// The rules the reader follows for what files hold (and leave out).
TEST(ArchetypeRead, FileRules)
{
    // Without "locked" and "tile" the named constructor's values stay; the object is named by
    // the file's "name", not by the name it was opened under.
    scratch::WriteArchetype("OpenedAs", R"({"name": "CalledSo", "Components": []})");
    Object renamed = Load("OpenedAs");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->GetName(), "CalledSo");
    EXPECT_EQ(renamed->GetArchetypeName(), "CalledSo");
    EXPECT_TRUE(renamed->IsLocked());
    EXPECT_EQ(renamed->GetTile(), -1);

    // Any root array is a component list; "name" before "componentName" keeps the constructor's.
    scratch::WriteArchetype("TwoLists", R"({"name": "TwoLists",
        "Components": [{"name": "Renamed", "componentName": "FormsTestComponent", "Count": 3}],
        "More": [{"componentName": "FormsTestComponent", "name": "Second", "Count": 4}]})");
    // The entry is read in file order. In the first one "Renamed" arrives before the class is
    // known, so there is no component yet to take it; in the second the component already exists
    // when "name" comes.
    Object lists = Load("TwoLists");
    ASSERT_EQ(lists->GetComponents().size(), 2u);
    EXPECT_EQ(lists->GetComponents()[0]->GetName(), "FormsTest");
    EXPECT_EQ(lists->GetComponents()[1]->GetName(), "Second");
    EXPECT_EQ(static_cast<FormsTestComponent*>(lists->GetComponents()[1])->count, 4);

    // The deferred flag is set before the first component is built.
    scratch::WriteArchetype("Deferred", R"({"name": "Deferred", "Components": [{"componentName": "FormsTestComponent"}]})");
    Object deferred = Load("Deferred", false, true);
    EXPECT_TRUE(deferred->IsDeferred());
    EXPECT_TRUE(static_cast<FormsTestComponent*>(deferred->GetComponents()[0])->builtDeferred);

    // A missing file gives null and is the caller's to report.
    EXPECT_EQ(Load("NoSuchArchetype"), nullptr);
    // Load returned null just now, yet nothing was logged, unlike for a file that exists but
    // cannot be read.
    EXPECT_EQ(scratch::NewErrors(), "");
}

// A component that an earlier one required (and so created) is filled from its own entry when
// the file lists it later, not added twice.
TEST(ArchetypeRead, RequiredSiblingListedLaterIsNotDuplicated)
{
    scratch::WriteArchetype("Follower", R"({"name": "Follower", "Components": [
        {"componentName": "TestFollowerComponent", "name": "TestFollower", "Speed": 2.0},
        {"componentName": "TransformComponent", "name": "Transform", "translation": [5.0, 6.0]},
        {"componentName": "TransformComponent", "name": "Transform0", "translation": [7.0, 8.0]}]})");
    Object object = Load("Follower");
    ASSERT_NE(object, nullptr);
    // The follower is listed first, but the transform it requires is created ahead of it and takes
    // index 0. The second entry fills that transform. The third finds none left to fill and is
    // added as a component of its own.
    EXPECT_EQ(ClassNames(*object),
              (std::vector<std::string>{"TransformComponent", "TestFollowerComponent", "TransformComponent"}));
    auto* first = static_cast<TransformComponent*>(object->GetComponents()[0]);
    EXPECT_EQ(first->GetTranslation(), glm::vec2(5.0f, 6.0f));
    // The follower already holds a pointer to the transform it required, so the later entry must
    // fill that same instance; replacing it would leave the pointer behind.
    EXPECT_EQ(object->GetComponents()[1]->GetDependency("TransformComponent"), first);
    EXPECT_EQ(object->GetComponents()[2]->GetName(), "Transform0");
    EXPECT_EQ(scratch::NewErrors(), "");
}

// Broken files: each gets its message in the error trace and on standard output; nothing crashes;
// what can be read is.
TEST(ArchetypeRead, BrokenFilesAreReportedAndSkipped)
{
    struct Case
    {
        // The whole file as written to disk, one fault or one kind of fault to a row.
        const char* text;
        int components; // -1: no object
        // Only a part of the message, searched for in the log. In the first row the text is 14
        // characters long, so the parser runs out at byte 14, counted from zero.
        const char* message;
    } cases[] = {
        {R"({"name": "X", )", -1, "is not valid JSON (at byte 14): Missing a name for object member."},
        {"", -1, "is not valid JSON (at byte 0): The document is empty."},
        {R"({"name": "X"} x)", -1, "is not valid JSON"},
        {R"({"name": "X", "tile": NaN})", -1, "is not valid JSON"},
        {R"({"name": "X", /* note */ "tile": 1})", -1, "is not valid JSON"},
        {R"([{"name": "X"}])", -1, "the root is not an object; no object is made"},
        {R"({"locked": true, "Components": []})", -1, "\"locked\" comes before \"name\"; it is skipped"},
        {R"({"tile": 3})", -1, "has no \"name\"; no object is made"},
        {R"({"name": 5})", -1, "\"name\" is not a string; it is skipped"},
        {R"({"name": "../../etc/x"})", -1, "the archetype name \"../../etc/x\" is refused"},
        {R"({"name": "X", "name": "Y"})", 0, "a second \"name\" is skipped"},
        {R"({"name": "X", "locked": "yes"})", 0, "\"locked\" is not true or false; it is skipped"},
        {R"({"name": "X", "tile": 1.5})", 0, "\"tile\" is not an integer; it is skipped"},
        {R"({"name": "X", "Components": [5, {"componentName": "TransformComponent"}]})", 1,
         "\"Components\" entry 0 is not an object; it is skipped"},
        {R"({"name": "X", "Components": [{"componentName": 7}]})", 0, "\"componentName\" is not a string"},
        {R"({"name": "X", "Components": [{"name": "Lost"}]})", 0,
         "\"Components\" entry 0 has no \"componentName\"; it is skipped"},
        {R"({"name": "X", "Components": [{"componentName": "NoSuchComponent"}, {"componentName": "TransformComponent"},
            {"componentName": "NoSuchComponent"}]})",
         1, "no component class \"NoSuchComponent\" is registered; it is skipped\n"},
        {R"({"name": "X", "Components": [{"componentName": "MenuAction"}]})", 0,
         "no component class \"MenuAction\" is registered"},
        {R"({"name": "X", "Components": [{"componentName": "TransformComponent", "componentName": "FormsTestComponent"}]})",
         1, "a second \"componentName\" is skipped"},
        {R"({"name": "X", "Components": [{"componentName": "TransformComponent", "translation": [1]}]})", 1,
         "TransformComponent \"translation\" needs [x, y] of numbers"},
        {R"({"name": "X", "Components": [{"componentName": "TestEmitterComponent",
            "On Emit Effects": [{"name": "NoSuchEffect"}, 3, {"Gravity": 1.0}, {"name": 4}, {"name": "TestGravityEffect"}]}]})",
         1,
         "TestEmitterComponent \"On Emit Effects\" entry 0: Registration for NoSuchEffect is missing the register "
         "wrapper call."},
        {R"({"name": "X", "Components": [{"componentName": "FormsTestComponent", "Emitter Type": 3}]})", 1,
         "\"Emitter Type\" needs 0 (Continuous), 1 (Burst) or 2 (Control)"},
        {R"({"name": "X", "Components": [{"componentName": "TestButtonComponent", "Left Click": "NoSuchAction"}]})", 1,
         "\"Left Click\": no menu action class named \"NoSuchAction\""},
        {R"({"name": "X", "Components": [{"componentName": "FormsTestComponent", "SoundMap": ["a", "b", "c"]}]})", 1,
         "\"SoundMap\" needs an even number of strings"},
        {R"({"name": "X", "Components": [{"componentName": "FormsTestComponent", "Text": "..\\outside.png"}]})", 1,
         "FormsTestComponent \"Text\": the path \"..\\outside.png\" leads out of the data folder"},
    };
    int index = 0;
    // Each row checks the object, then the log, then standard output. The last check compares the
    // first and last place where the unknown class is mentioned: they are equal when it occurs
    // once, and also when it does not occur, so it can run for all rows.
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.text);
        // A file of its own for each row, so the path in the message proves that it belongs to
        // this row.
        const std::string name = "Broken" + std::to_string(index++);
        scratch::WriteArchetype(name, row.text);
        // The capture surrounds only the load. It has to be ended before the next row starts one,
        // because googletest allows a single capture at a time.
        testing::internal::CaptureStdout();
        Object object = Load(name);
        const std::string printed = testing::internal::GetCapturedStdout();
        const std::string errors = scratch::NewErrors();
        // With -1 there must be no object. Otherwise one is required, and its absence is recorded
        // as a failure instead of being dereferenced, so the message checks still run for that
        // row.
        if (row.components < 0)
            EXPECT_EQ(object, nullptr);
        else if (object)
            EXPECT_EQ(static_cast<int>(object->GetComponents().size()), row.components);
        else
            ADD_FAILURE() << "no object";
        EXPECT_NE(errors.find(scratch::ArchetypePath(name) + ": "), std::string::npos) << errors;
        EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
        // Also on standard output, as a level's errors are: it reaches the player when the trace
        // file cannot be written.
        EXPECT_NE(printed.find(scratch::ArchetypePath(name) + ": "), std::string::npos) << printed;
        EXPECT_NE(printed.find(row.message), std::string::npos) << printed;
        // An unknown class is reported once per file.
        EXPECT_EQ(errors.find("NoSuchComponent"), errors.rfind("NoSuchComponent")) << errors;
    }

    // The bad effect entries are skipped, the good one after them is filed.
    scratch::WriteArchetype("Effects", R"({"name": "Effects", "Components": [{"componentName": "TestEmitterComponent",
        "On Emit Effects": [{"name": "NoSuchEffect"}, 3, {"name": "TestGravityEffect", "Gravity": 2.0}]}]})");
    Object effects = Load("Effects");
    ASSERT_NE(effects, nullptr);
    auto* emitter = static_cast<TestEmitterComponent*>(effects->GetComponents()[0]);
    // Of three entries only the last is usable, and its own "Gravity" value must have reached it.
    ASSERT_EQ(emitter->onEmitEffects.size(), 1u);
    EXPECT_EQ(static_cast<TestGravityEffect*>(emitter->onEmitEffects[0])->gravity, 2.0f);
    // Entries are counted as they stand in the file, skipped ones included, so the bare 3 is entry
    // 1.
    EXPECT_NE(scratch::NewErrors().find("entry 1 is not an object"), std::string::npos);
}

// Nesting far deeper than any file needs is refused before the parser descends into it.
TEST(ArchetypeRead, DeepNestingIsRefused)
{
    // The brackets are balanced, so the text is well formed and depth is the only reason to refuse
    // it. A parser that calls itself for each level could run out of stack at 200000.
    std::string deep = R"({"name": "Deep", "x": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    scratch::WriteArchetype("Deep", deep);
    EXPECT_EQ(Load("Deep"), nullptr);
    EXPECT_NE(scratch::NewErrors().find("is nested deeper than 64 levels"), std::string::npos);

    // Brackets inside strings do not count.
    scratch::WriteArchetype("Brackets", R"({"name": "Brackets", "note": ")" + std::string(100, '[') + R"("})");
    // The string holds 100 brackets, more than the 64 levels allowed, so a count that ignored
    // quotes would refuse this file.
    EXPECT_NE(Load("Brackets"), nullptr);
    EXPECT_EQ(scratch::NewErrors(), "");
}

// Names become paths: anything but letters, digits, space, '_' and '-' (and '/' between such
// parts) is refused unread.
TEST(ArchetypeRead, NamesThatAreNoPlainNamesAreRefused)
{
    // A real file one level above the archetypes, so "../Outside" has something to find and its
    // refusal cannot be mistaken for a missing file.
    scratch::WriteFile("Outside.json", R"({"name": "Outside"})");
    for (const char* name : {"../Outside", "..", "/Outside", "a/", "a//b", "a/../b", "a\\b", "a.b", "", "x\n"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(name), nullptr);
        // The null result alone would prove little, because a missing file gives null as well.
        // That case logs nothing, so the message shows that the name itself was turned down.
        EXPECT_NE(scratch::NewErrors().find("is refused (letters, digits, space, '_' and '-', with '/' between parts); nothing is read"),
                  std::string::npos);
    }
    EXPECT_TRUE(IsValidArchetypeName("Pause_Yes_Credits"));
    EXPECT_TRUE(IsValidArchetypeName("Level Editor-2"));
    EXPECT_TRUE(IsValidArchetypeName("Props/Pot"));   // a sub-folder of the archetypes
}

// The factory builds its prototypes from the files.
TEST(ArchetypeRead, FactoryCreatesObjectsFromFiles)
{
    scratch::WriteArchetype("Crate", R"({"name": "Crate", "locked": false, "tile": -1, "Components": [
        {"componentName": "TransformComponent", "name": "Transform", "translation": [10.0, 20.0]}]})");
    GameObject* crate = GameObjectFactory::CreateObject("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->Get<TransformComponent>()->GetTranslation(), glm::vec2(10.0f, 20.0f));
    // Creating the object has left a prototype in the factory. It must be a separate object,
    // otherwise changes to one crate would show in the next.
    GameObject* prototype = GameObjectFactory::FindPrototype("Crate");
    ASSERT_NE(prototype, nullptr);
    EXPECT_NE(prototype, crate);
    EXPECT_EQ(GameObjectFactory::CreateObject("NoSuchArchetype"), nullptr);
    scratch::NewErrors(); // the factory's own report of the missing one

    // The object is taken out of the factory's keeping first, so that the delete does not leave a
    // dangling pointer there.
    GameObjectFactory::RemoveObject(crate);
    delete crate;
    // The list is shared by the whole program and holds plain pointers, so the entry is erased
    // before its object is deleted. Later tests then neither meet a dead pointer nor get this
    // crate for the name. The ASSERT above guarantees that find has something to return for erase.
    auto& prototypes = GameObjectFactory::Prototypes;
    prototypes.erase(std::find(prototypes.begin(), prototypes.end(), prototype));
    delete prototype;
}

// The game's own collider: its type is written, but reading leaves it to the class.
TEST(ArchetypeRead, BoxColliderKeepsItsType)
{
    // The file claims type 0 on purpose. The save below must write 2, the box's own type, which
    // shows that the stored value was not taken over.
    scratch::WriteArchetype("Box", R"({"name": "Box", "locked": false, "tile": -1, "Components": [
        {"componentName": "BoxColliderComponent", "name": "BoxCollider", "ColliderType": 0, "size": [10.0, 20.0]}]})");
    Object box = Load("Box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetComponent("BoxColliderComponent"), nullptr);
    ASSERT_TRUE(SaveArchetype(box.get()).Done());
    const std::string text = scratch::ReadFile(scratch::ArchetypePath("Box"));
    // The exact text is compared, so the order of the keys and the indentation count as part of
    // the format.
    EXPECT_NE(text.find("\"componentName\": \"BoxColliderComponent\",\n"
                        "            \"name\": \"BoxCollider\",\n"
                        "            \"ColliderType\": 2,"),
              std::string::npos)
        << text;
    // Unlike the type, the size does come from the file, and whole numbers keep their ".0" when
    // written.
    EXPECT_NE(text.find("\"size\": [\n                10.0,\n                20.0\n            ]"), std::string::npos);
    EXPECT_EQ(scratch::NewErrors(), "");
}
