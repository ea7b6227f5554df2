// One save of several files: all of them replaced, or none, and no temporary file left.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "serialization/JsonFileSet.h"
#include "serialization/Scratch.h"

namespace
{
namespace fs = std::filesystem;

rapidjson::Document Text(const char* value)
{
    rapidjson::Document document;
    document.SetObject();
    document.AddMember("text", rapidjson::StringRef(value), document.GetAllocator());
    return document;
}

const char* const Old = "{\n    \"text\": \"old\"\n}";
const char* const New = "{\n    \"text\": \"new\"\n}";

TEST(JsonFileSet, ATargetThatCannotBeReplacedPutsBackTheOnesBeforeIt)
{
    fs::create_directories("Set");
    scratch::WriteFile("Set/kept.json", Old);
    fs::remove_all("Set/made.json");
    // The last target is a folder: it cannot be replaced, after the two before it were.
    fs::create_directories("Set/folder.json/inside");
    {
        JsonFileSet set;
        std::string problem;
        const rapidjson::Document text = Text("new");
        ASSERT_TRUE(set.Add(text, "Set/t1.temp", "Set/kept.json", problem)) << problem;
        ASSERT_TRUE(set.Add(text, "Set/t2.temp", "Set/made.json", problem)) << problem;
        ASSERT_TRUE(set.Add(text, "Set/t3.temp", "Set/folder.json", problem)) << problem;
        EXPECT_FALSE(set.Commit(problem));
        EXPECT_NE(problem.find("Set/folder.json"), std::string::npos) << problem;
        EXPECT_NE(problem.find("Is a directory"), std::string::npos) << problem;
    }
    EXPECT_EQ(scratch::ReadFile("Set/kept.json"), Old);
    EXPECT_FALSE(fs::exists("Set/made.json"));
    EXPECT_TRUE(fs::is_directory("Set/folder.json/inside"));
    for (const char* temp : {"Set/t1.temp", "Set/t2.temp", "Set/t3.temp"})
        EXPECT_FALSE(fs::exists(temp)) << temp;

    // A temporary file that cannot be made: the reason, and nothing left of the set.
    {
        JsonFileSet set;
        std::string problem;
        const rapidjson::Document text = Text("new");
        ASSERT_TRUE(set.Add(text, "Set/t1.temp", "Set/kept.json", problem)) << problem;
        EXPECT_FALSE(set.Add(text, "Set/missing/t2.temp", "Set/made.json", problem));
        EXPECT_NE(problem.find("cannot create Set/missing/t2.temp for Set/made.json: No such file or directory"),
                  std::string::npos)
            << problem;
    }
    EXPECT_FALSE(fs::exists("Set/t1.temp"));
    EXPECT_EQ(scratch::ReadFile("Set/kept.json"), Old);

    // Without the folder in the way, all of them take their places.
    fs::remove_all("Set/folder.json");
    {
        JsonFileSet set;
        std::string problem;
        const rapidjson::Document text = Text("new");
        ASSERT_TRUE(set.Add(text, "Set/t1.temp", "Set/kept.json", problem)) << problem;
        ASSERT_TRUE(set.Add(text, "Set/t2.temp", "Set/made.json", problem)) << problem;
        EXPECT_TRUE(set.Commit(problem)) << problem;
    }
    EXPECT_EQ(scratch::ReadFile("Set/kept.json"), New);
    EXPECT_EQ(scratch::ReadFile("Set/made.json"), New);
    int files = 0;
    for (const auto& entry : fs::directory_iterator("Set"))
        files += entry.path().extension() == ".json" ? 1 : 100;
    EXPECT_EQ(files, 2) << "a temporary file was left";
    fs::remove_all("Set");
}
}
