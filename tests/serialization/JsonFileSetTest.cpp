// One save of several files: all of them replaced, or none, and no temporary file left.
#include <filesystem>
#include <string>
#include <vector>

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

// One save of the new text to each target in turn (temporary files Set/t1.temp, ...): what Commit
// says, or false when a temporary file could not be made; problem says why.
bool Save(const std::vector<std::string>& targets, std::string& problem)
{
    JsonFileSet set;
    const rapidjson::Document text = Text("new");
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const std::string temp = targets[i].find("missing") == std::string::npos
                                     ? "Set/t" + std::to_string(i + 1) + ".temp"
                                     : "Set/missing/t" + std::to_string(i + 1) + ".temp";
        const FileResult added = set.Add(text, temp, targets[i]);
        if (!added.Done())
        {
            problem = added.message;
            return false;
        }
    }
    const FileResult committed = set.Commit();
    problem = committed.message;
    return committed.Done();
}

TEST(JsonFileSet, ATargetThatCannotBeReplacedPutsBackTheOnesBeforeIt)
{
    fs::create_directories("Set");
    scratch::WriteFile("Set/kept.json", Old);
    fs::remove_all("Set/made.json");
    // The last target is a folder: it cannot be replaced, after the two before it were.
    fs::create_directories("Set/folder.json/inside");
    std::string problem;
    EXPECT_FALSE(Save({"Set/kept.json", "Set/made.json", "Set/folder.json"}, problem));
    EXPECT_NE(problem.find("Set/folder.json"), std::string::npos) << problem;
    EXPECT_NE(problem.find("Is a directory"), std::string::npos) << problem;
    EXPECT_EQ(scratch::ReadFile("Set/kept.json"), Old);
    EXPECT_FALSE(fs::exists("Set/made.json"));
    EXPECT_TRUE(fs::is_directory("Set/folder.json/inside"));
    for (const char* temp : {"Set/t1.temp", "Set/t2.temp", "Set/t3.temp"})
        EXPECT_FALSE(fs::exists(temp)) << temp;

    // A temporary file that cannot be made (its folder is missing): the reason, and nothing left
    // of the set.
    EXPECT_FALSE(Save({"Set/kept.json", "Set/missing.json"}, problem));
    EXPECT_NE(problem.find("cannot create Set/missing/t2.temp for Set/missing.json: No such file or directory"),
              std::string::npos)
        << problem;
    EXPECT_FALSE(fs::exists("Set/t1.temp"));
    EXPECT_EQ(scratch::ReadFile("Set/kept.json"), Old);

    // Without the folder in the way, all of them take their places.
    fs::remove_all("Set/folder.json");
    EXPECT_TRUE(Save({"Set/kept.json", "Set/made.json"}, problem)) << problem;
    EXPECT_EQ(scratch::ReadFile("Set/kept.json"), New);
    EXPECT_EQ(scratch::ReadFile("Set/made.json"), New);
    int files = 0;
    for (const auto& entry : fs::directory_iterator("Set"))
        files += entry.path().extension() == ".json" ? 1 : 100;
    EXPECT_EQ(files, 2) << "a temporary file was left";
    fs::remove_all("Set");
}
}
