#include <filesystem>
#include <limits>
#include <memory>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/Scratch.h"
#include "serialization/TestTypes.h"

namespace
{
namespace fs = std::filesystem;
const char* const Temp = "GameObjectArchetypes/temp.test";

// An object of archetype name with a transform and a forms component.
std::unique_ptr<GameObject> MakeObject(const std::string& name)
{
    auto object = std::make_unique<GameObject>(name, "", false);
    object->SetLocked(false);
    object->AddComponent(new TransformComponent(object.get()));
    object->AddComponent(new FormsTestComponent(object.get()));
    return object;
}

FormsTestComponent* Forms(GameObject& object)
{
    return object.Get<FormsTestComponent>("FormsTestComponent");
}

std::string SaveText(GameObject& object)
{
    EXPECT_TRUE(SaveArchetype(&object).Done());
    return scratch::ReadFile(scratch::ArchetypePath(object.GetArchetypeName()));
}

// Runs fn with the working folder switched to an empty folder of its own.
template <class Fn> void InEmptyFolder(Fn fn)
{
    const fs::path home = fs::current_path();
    const fs::path empty = home / "empty-working-folder";
    fs::create_directories(empty);
    ASSERT_EQ(chdir(empty.c_str()), 0);
    fn();
    ASSERT_EQ(chdir(home.c_str()), 0);
}
}

TEST(ArchetypeSave, SavingTwiceGivesTheSameBytesAndLeavesNoTemporaryFile)
{
    auto object = MakeObject("Twice");
    testing::internal::CaptureStdout();
    const std::string first = SaveText(*object);
    const std::string second = SaveText(*object);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cannot serialize type of UnnamedKind\nCannot serialize type of UnnamedKind\n");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.rfind("}"), first.size() - 1); // no line break after the last brace
    EXPECT_FALSE(scratch::Exists(Temp));
}

// NaN and infinity have no JSON text: their keys are left out, the file stays valid JSON and the
// value reads back as the component's default.
TEST(ArchetypeSave, NonFiniteNumbersAreLeftOut)
{
    auto object = MakeObject("NotFinite");
    Forms(*object)->speed = std::numeric_limits<float>::quiet_NaN();
    Forms(*object)->offset = glm::vec2(std::numeric_limits<float>::infinity(), 1.0f);
    const std::string text = SaveText(*object);
    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.HasParseError());
    EXPECT_EQ(text.find("\"Speed\""), std::string::npos);
    EXPECT_EQ(text.find("\"Offset\""), std::string::npos);
    EXPECT_NE(text.find("\"Count\""), std::string::npos);
    const std::string errors = scratch::NewErrors();
    EXPECT_NE(errors.find("Not saved: \"Speed\" of FormsTestComponent of NotFinite is not a finite number"),
              std::string::npos)
        << errors;

    std::unique_ptr<GameObject> back(LoadArchetypeFile("NotFinite", false, false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Forms(*back)->speed, 0.5f);
}

// A save that cannot complete leaves the old file as it was, removes the temporary file and says
// why.
TEST(ArchetypeSave, FailedSavesLeaveTheOldFileAndReport)
{
    auto object = MakeObject("Kept");
    const std::string old = SaveText(*object);
    Forms(*object)->count = 99;

    // Every write fails (the temporary file is the full device).
    fs::create_symlink("/dev/full", Temp);
    FileResult full = SaveArchetype(object.get());
    EXPECT_FALSE(full.Done());
    EXPECT_NE(full.message.find("writing GameObjectArchetypes/temp.test failed"), std::string::npos) << full.message;
    EXPECT_EQ(scratch::ReadFile(scratch::ArchetypePath("Kept")), old);
    EXPECT_FALSE(scratch::Exists(Temp));

    // The move fails (the target is a folder).
    fs::create_directories(scratch::ArchetypePath("Folder"));
    auto folder = MakeObject("Folder");
    FileResult moved = SaveArchetype(folder.get());
    EXPECT_FALSE(moved.Done());
    EXPECT_NE(moved.message.find("moving GameObjectArchetypes/temp.test to GameObjectArchetypes/Folder.json failed"),
              std::string::npos)
        << moved.message;
    EXPECT_TRUE(fs::is_directory(scratch::ArchetypePath("Folder")));
    EXPECT_FALSE(scratch::Exists(Temp));

    // No archetype folder: the temporary file cannot be created.
    InEmptyFolder([&]() {
        FileResult missing = SaveArchetype(object.get());
        EXPECT_FALSE(missing.Done());
        EXPECT_NE(missing.message.find("cannot create GameObjectArchetypes/temp.test"), std::string::npos);
        EXPECT_TRUE(fs::is_empty("."));
    });
    EXPECT_NE(scratch::NewErrors().find("Not saved: "), std::string::npos);

    EXPECT_FALSE(SaveArchetype(nullptr).Done());
}

TEST(ArchetypeSave, SaveAsNeverReplacesAnExistingArchetype)
{
    auto object = MakeObject("Original");
    const std::string original = SaveText(*object);

    auto other = MakeObject("Other");
    Forms(*other)->count = 42;
    FileResult onto = SaveArchetypeAs(other.get(), "Original");
    EXPECT_FALSE(onto.Done());
    EXPECT_EQ(onto.message, "GameObjectArchetypes/Original.json exists already; nothing was written");
    EXPECT_EQ(scratch::ReadFile(scratch::ArchetypePath("Original")), original);
    EXPECT_FALSE(scratch::Exists(Temp));

    FileResult fresh = SaveArchetypeAs(other.get(), "Copy");
    EXPECT_TRUE(fresh.Done()) << fresh.message;
    std::unique_ptr<GameObject> copy(LoadArchetypeFile("Copy", false, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetArchetypeName(), "Copy");
    EXPECT_EQ(Forms(*copy)->count, 42);
    EXPECT_EQ(other->GetArchetypeName(), "Other");
}

// Names become paths: a name that is no plain name writes, moves and removes nothing.
TEST(ArchetypeSave, NamesThatAreNoPlainNamesAreRefused)
{
    auto before = [] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(scratch::Folder()))
        {
            if (entry.path().parent_path().filename() != "TraceLogs")
                names.push_back(entry.path().string());
        }
        return names;
    };
    const auto files = before();
    auto escaping = MakeObject("../Escaped");
    FileResult saved = SaveArchetype(escaping.get());
    EXPECT_FALSE(saved.Done());
    EXPECT_NE(saved.message.find("the archetype name \"../Escaped\" is refused"), std::string::npos);
    auto object = MakeObject("Fine");
    for (const char* name : {"/b", "a//b", "a/", "..", "x.json", ""})
        EXPECT_FALSE(SaveArchetypeAs(object.get(), name).Done()) << name;
    EXPECT_EQ(before(), files);
    scratch::NewErrors();
}
