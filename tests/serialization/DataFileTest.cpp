// The opening step every reader of a data file shares: what it answers for each kind of file, and
// that only a file that is there but cannot be used is handed to the reader's report.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "serialization/JsonFile.h"
#include "serialization/Scratch.h"

namespace
{
struct Case
{
    const char* what;
    const char* text; // null: no file
    FileResult::Status status;
    const char* reported; // the start of the one reason reported; null: nothing reported
};

TEST(DataFile, EachKindOfFileGetsItsAnswerAndOnlyUnusableOnesAreReported)
{
    const std::string deep(MaxJsonNesting + 1, '[');
    const Case cases[] = {
        {"an object", R"({"name": "X"})", FileResult::Status::Done, nullptr},
        {"no file", nullptr, FileResult::Status::Missing, nullptr},
        {"broken JSON", R"({"name": )", FileResult::Status::Failed, "is not valid JSON (at byte "},
        {"an array", R"([{"name": "X"}])", FileResult::Status::Failed, "is no object"},
        {"too deep", deep.c_str(), FileResult::Status::Failed,
         "is nested deeper than 64 levels"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = "GameObjectArchetypes/DataFileCase.json";
        std::remove(path.c_str());
        if (c.text)
            scratch::WriteFile(path, c.text);
        rapidjson::Document document;
        std::vector<std::string> reported;
        const FileResult result =
            ReadDataFile(path, document, "is no object", [&](const std::string& why) { reported.push_back(why); });
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.Done(), c.status == FileResult::Status::Done);
        if (!c.reported)
        {
            EXPECT_TRUE(reported.empty()) << reported.front();
            EXPECT_TRUE(result.message.empty()) << result.message;
            continue;
        }
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported.front().rfind(c.reported, 0), 0u) << reported.front();
        EXPECT_EQ(result.message, reported.front());
    }
}
}
