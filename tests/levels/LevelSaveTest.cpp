// Level saving: atomic replacement of the level file, failures reported to the caller and never
// a level text that cannot be read back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include "LevelTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "levels/Level.h"
#include "core/TransformComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/LevelFile.h"
#include "serialization/ArchetypeFile.h"

namespace
{
class LevelSaveTest : public LevelTest
{
};

bool IsJson(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return !document.HasParseError();
}

void LimitFileSize(rlim_t bytes)
{
    rlimit limit{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(LevelSaveTest, ASaveInterruptedAtEveryWriteLeavesTheOldFileIntact)
{
    Level* level = LoadLevelFromFile("RT_Objects");
    ASSERT_NE(level, nullptr);
    level->GetObjects()[0]->Get<TransformComponent>()->SetTranslation(glm::vec2(5.0f, 6.0f));
    const std::string path = LevelFilePath("RT_Objects");
    const std::string old = ReadFile(path);

    // The size of the text a complete save writes.
    level->SetFileName("RT_Objects_Size");
    ASSERT_TRUE(SaveLevel(level).Done());
    const size_t size = ReadFile(LevelFilePath("RT_Objects_Size")).size();
    std::remove(LevelFilePath("RT_Objects_Size").c_str());
    level->SetFileName("RT_Objects");
    ASSERT_GT(size, 1000u);

    // The crate's tint edited (as the editor records an edit): each save writes its archetype too.
    GameObject* crate = level->GetObjects()[0];
    ASSERT_EQ(crate->GetArchetypeName(), "Crate");
    auto* sprite = crate->Get<SpriteComponent>();
    ASSERT_NE(sprite, nullptr);
    sprite->SetTint(glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    crate->GetEdits().properties[sprite].insert("Tint");
    const std::string crateFile = ReadFile("GameObjectArchetypes/Crate.json");

    // The file-size limit makes the operating system refuse the write that crosses it, so
    // every save below breaks off at another byte of one of its files (the archetype files
    // first, then the level text). Run in a child process: the limit also hits the trace logs.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        int failures = 0;
        for (size_t limit = 0; limit < size; ++limit)
        {
            LimitFileSize(limit);
            FileResult result = SaveLevel(level);
            LimitFileSize(RLIM_INFINITY);
            // A save that fails replaces neither the level file nor the archetype.
            const bool intact = ReadFile(path) == old && ReadFile("GameObjectArchetypes/Crate.json") == crateFile;
            bool archetypesReadable = IsJson(ReadFile("GameObjectArchetypes/Crate.json"));
            if (result.Done() || result.message.empty() || !intact || Exists("Levels/test.temp") ||
                !archetypesReadable)
            {
                std::fprintf(stderr, "limit %zu: saved %d, intact %d, temp left %d, archetype readable %d: %s\n",
                             limit, result.Done(), intact, Exists("Levels/test.temp"), archetypesReadable,
                             result.message.c_str());
                if (++failures > 5)
                    break;
            }
        }
        std::fflush(nullptr);
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), old);

    // Without the limit the same save goes through.
    FileResult result = SaveLevel(level);
    EXPECT_TRUE(result.Done()) << result.message;
    EXPECT_NE(ReadFile(path), old);
    EXPECT_NE(ReadFile("GameObjectArchetypes/Crate.json"), crateFile);
    delete level;
}

TEST_F(LevelSaveTest, RefusedSavesChangeNoFile)
{
    Level* level = LoadLevelFromFile("RT_Exit");
    ASSERT_NE(level, nullptr);
    const std::string path = LevelFilePath("RT_Exit");
    const std::string old = ReadFile(path);
    const std::string archetype = ReadFile("GameObjectArchetypes/SwitchLevelTile.json");
    level->GetObjects()[0]->Get<TransformComponent>()->SetZ(99);

    EXPECT_FALSE(SaveLevel(nullptr).Done());

    // The temporary file cannot be made: no archetype is saved either.
    std::filesystem::create_directory("Levels/test.temp");
    FileResult result = SaveLevel(level);
    EXPECT_FALSE(result.Done());
    EXPECT_NE(result.message.find("Levels/test.temp"), std::string::npos) << result.message;
    std::filesystem::remove("Levels/test.temp");

    // A name that is no plain file name.
    level->SetFileName("../RT_Exit");
    EXPECT_FALSE(SaveLevel(level).Done());
    level->SetFileName("RT_Exit");

    // An archetype whose file cannot be replaced: its object could not be read back from the
    // level, so the level is not written (and no object is ever written in a form that the
    // readers skip).
    std::filesystem::remove("GameObjectArchetypes/SwitchLevelTile.json");
    std::filesystem::create_directories("GameObjectArchetypes/SwitchLevelTile.json/blocked");
    result = SaveLevel(level);
    EXPECT_FALSE(result.Done());
    EXPECT_NE(result.message.find("SwitchLevelTile"), std::string::npos) << result.message;
    EXPECT_EQ(ReadFile(path), old);
    std::filesystem::remove_all("GameObjectArchetypes/SwitchLevelTile.json");
    WriteFile("GameObjectArchetypes/SwitchLevelTile.json", archetype);

    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(SaveLevel(level).Done());
    EXPECT_NE(ReadFile(path).find("\"z\": 99"), std::string::npos);
    delete level;
}

TEST_F(LevelSaveTest, DepthIsSavedTruncatedAndFloatsExact)
{
    Level* level = LoadLevelFromFile("RT_Objects");
    ASSERT_NE(level, nullptr);
    GameObject* crate = level->GetObjects()[0];
    auto* t = crate->Get<TransformComponent>();
    t->z = 12.7f;
    t->SetTranslation(glm::vec2(0.1f, -1.0e-3f));
    t->SetRotation(3.14159274f);
    ASSERT_TRUE(SaveLevel(level).Done());
    delete level;
    GameObjectFactory::FlushDeferredDeletes();

    Level* again = LoadLevelFromFile("RT_Objects");
    ASSERT_NE(again, nullptr);
    auto* back = again->GetObjects()[0]->Get<TransformComponent>();
    EXPECT_EQ(back->GetRawZ(), 12.0f);
    EXPECT_EQ(back->GetTranslation(), glm::vec2(0.1f, -1.0e-3f));
    EXPECT_EQ(back->GetRotation(), 3.14159274f);
    delete again;
}
}

TEST_F(LevelSaveTest, TemporaryFilesOfSavesCutShortGoAtStartUp)
{
    // What a save killed between writing and renaming leaves: a half-written temporary file of
    // each saver beside the whole files it was to replace.
    const std::string level = ReadFile(LevelFilePath("RT_Objects"));
    const std::string crate = ReadFile("GameObjectArchetypes/Crate.json");
    WriteFile(LevelTempPath, level.substr(0, level.size() / 2));
    WriteFile(ArchetypeTempPath, crate.substr(0, crate.size() / 2));
    RemoveStaleSaveFiles();
    EXPECT_FALSE(Exists(LevelTempPath));
    EXPECT_FALSE(Exists(ArchetypeTempPath));
    EXPECT_EQ(ReadFile(LevelFilePath("RT_Objects")), level);
    EXPECT_EQ(ReadFile("GameObjectArchetypes/Crate.json"), crate);
    // Nothing to remove is no error.
    RemoveStaleSaveFiles();
    Level* read = LoadLevelFromFile("RT_Objects");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(SaveLevel(read).Done());
    delete read;
}
