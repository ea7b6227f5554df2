// Every level and archetype file of the data folder is in the game's writer form: read by the
// game and written back by its own writers (the archetype writer, and for a level the editor's
// save, after a drawn frame has given dynamic-depth objects their depth) it keeps its bytes. That
// also catches what the readers skip silently: an unknown class or key, an integer for a float.
//
// To bring files into that form, run
//   tests_content --gtest_also_run_disabled_tests --gtest_filter='*WriteEveryFileInWriterForm'
// which writes the rewritten bytes back into the data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/TransformComponent.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/SpriteComponent.h"
#include "levels/Level.h"
#include "levels/LevelFile.h"
#include "levels/LevelManager.h"
#include "serialization/ArchetypeFile.h"
#include "serialization/JsonFile.h"
#include "support/GLTestContext.h"
#include "support/WorldReset.h"

namespace
{
namespace fs = std::filesystem;

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Spill(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first line where two texts differ, for the failure message.
std::string FirstDifference(const std::string& want, const std::string& got)
{
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line)
    {
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb)
            return "texts differ only in their final line break";
        if (la != lb || ha != hb)
            return "line " + std::to_string(line) + ": file has [" + (ha ? la : "<end>") + "], writer gives [" +
                   (hb ? lb : "<end>") + "]";
    }
}

// A scratch working folder: the data folder's art, sound and shaders linked, its levels and
// archetypes copied (the level save rewrites archetypes).
class WriterForm
{
public:
    WriterForm()
    {
        data = fs::absolute(VORINE_DATA_DIR);
        char pattern[] = "/tmp/vorine-writerform-XXXXXX";
        folder = mkdtemp(pattern);
        for (const char* linked : {"ArtAssets", "Audio", "Source"})
            fs::create_directory_symlink(data / linked, folder / linked);
        fs::copy(data / "Levels", folder / "Levels");
        fs::copy(data / "GameObjectArchetypes", folder / "GameObjectArchetypes");
        fs::create_directory(folder / "TraceLogs");
        home = fs::current_path();
        fs::current_path(folder);
    }
    ~WriterForm()
    {
        fs::current_path(home);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The archetype as its writer gives it after reading the file.
    static std::string RewrittenArchetype(const std::string& name)
    {
        std::unique_ptr<GameObject> object(LoadArchetypeFile(name, false, false));
        if (!object)
            return "<not read>";
        rapidjson::Document document;
        BuildArchetype(document, object.get(), name);
        return JsonText(document);
    }

    // The level file as the editor's save writes it after reading it and drawing it once. Every
    // sound a component declared on Init and its archetype's "SoundMap" does not name is added to
    // lost, as "object: sound".
    static std::string RewrittenLevel(const std::string& name, std::vector<std::string>* lost = nullptr)
    {
        Level* level = LoadLevelFromFile(name);
        if (!level)
            return "<not read>";
        CurrentLevel = level;
        for (GameObject* object : level->GetObjects())
            if (object->GetComponent("SpriteComponent"))
                if (auto* t = object->Get<TransformComponent>())
                    t->GetModelMatrix();
        if (lost)
            for (GameObject* object : level->GetObjects())
            {
                rapidjson::Document document;
                BuildArchetype(document, object, object->GetArchetypeName());
                for (const rapidjson::Value& c : document["Components"].GetArray())
                    if (c.HasMember("SoundMap"))
                        for (rapidjson::SizeType i = 0; i + 1 < c["SoundMap"].Size(); i += 2)
                            if (c["SoundMap"][i + 1].GetStringLength() == 0)
                                lost->push_back(object->GetArchetypeName() + ": " + c["SoundMap"][i].GetString());
            }
        FileResult saved = SaveLevel(level);
        std::string text = saved.Done() ? Slurp(LevelFilePath(name)) : "<not saved: " + saved.message + ">";
        FreeLevelsWorldAndPrototypes();
        return text;
    }

    std::string Errors() const { return Slurp(folder / "TraceLogs" / "Errors.log"); }

    fs::path data, folder, home;
};
}

TEST(WriterForm, EveryArchetypeAndLevelKeepsItsBytesThroughTheGamesWriters)
{
    ASSERT_NE(GLTestContext::Get(), nullptr);
    WriterForm scratch;
    for (const std::string& name : Names(scratch.data / "GameObjectArchetypes"))
    {
        SCOPED_TRACE("archetype " + name);
        const std::string file = Slurp(scratch.data / "GameObjectArchetypes" / (name + ".json"));
        const std::string written = WriterForm::RewrittenArchetype(name);
        EXPECT_TRUE(file == written) << FirstDifference(file, written);
        FreeLevelsWorldAndPrototypes();
    }
    for (const std::string& name : Names(scratch.data / "Levels"))
    {
        SCOPED_TRACE("level " + name);
        const std::string file = Slurp(scratch.data / "Levels" / (name + ".json"));
        std::vector<std::string> lost;
        const std::string written = WriterForm::RewrittenLevel(name, &lost);
        EXPECT_TRUE(file == written) << FirstDifference(file, written);
        for (const std::string& sound : lost)
            ADD_FAILURE() << "a declared sound missing from its \"SoundMap\": " << sound;
    }
    // Saving levels nobody edited leaves every archetype as it was: what an object holds in one
    // level (where it stands, its tile, its depth, its animation frame, its pools) is that level's.
    for (const std::string& name : Names(scratch.data / "GameObjectArchetypes"))
    {
        SCOPED_TRACE("archetype " + name + " after the level saves");
        const std::string file = Slurp(scratch.data / "GameObjectArchetypes" / (name + ".json"));
        const std::string now = Slurp(scratch.folder / "GameObjectArchetypes" / (name + ".json"));
        EXPECT_TRUE(file == now) << FirstDifference(file, now);
    }
    EXPECT_EQ(Names(scratch.folder / "GameObjectArchetypes"), Names(scratch.data / "GameObjectArchetypes"));
    EXPECT_EQ(scratch.Errors(), "");
}

// A file that the writer would write otherwise is caught, whatever the difference.
TEST(WriterForm, AFileOffTheWriterFormIsCaught)
{
    ASSERT_NE(GLTestContext::Get(), nullptr);
    WriterForm scratch;
    const std::string good = Slurp("GameObjectArchetypes/Rock.json");
    ASSERT_EQ(WriterForm::RewrittenArchetype("Rock"), good);
    struct Case
    {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"an integer for a float", "\"radius\": 40.0", "\"radius\": 40"},
        {"an unknown key", "\"radius\": 40.0", "\"radius\": 40.0,\n            \"Radius\": 40.0"},
        {"another indent", "\n    \"locked\"", "\n  \"locked\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        const size_t at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos);
        bad.replace(at, c.from.size(), c.to);
        Spill("GameObjectArchetypes/Rock.json", bad);
        EXPECT_NE(WriterForm::RewrittenArchetype("Rock"), bad);
        FreeLevelsWorldAndPrototypes();
    }
}

TEST(WriterForm, DISABLED_WriteEveryFileInWriterForm)
{
    ASSERT_NE(GLTestContext::Get(), nullptr);
    WriterForm scratch;
    for (const std::string& name : Names(scratch.data / "GameObjectArchetypes"))
    {
        const std::string written = WriterForm::RewrittenArchetype(name);
        FreeLevelsWorldAndPrototypes();
        if (written.rfind("<", 0) != 0)
        {
            Spill(scratch.data / "GameObjectArchetypes" / (name + ".json"), written);
            Spill(scratch.folder / "GameObjectArchetypes" / (name + ".json"), written);
        }
    }
    for (const std::string& name : Names(scratch.data / "Levels"))
    {
        const std::string written = WriterForm::RewrittenLevel(name);
        if (written.rfind("<", 0) != 0)
            Spill(scratch.data / "Levels" / (name + ".json"), written);
    }
    std::cout << scratch.Errors();
}

// A sound a component declares that its archetype's "SoundMap" leaves out is reported.
TEST(WriterForm, ADeclaredSoundMissingFromItsSoundMapIsCaught)
{
    ASSERT_NE(GLTestContext::Get(), nullptr);
    WriterForm scratch;
    std::string rock = Slurp("GameObjectArchetypes/Rock.json");
    const size_t from = rock.find("\"SoundMap\": [");
    ASSERT_NE(from, std::string::npos);
    rock.replace(from, rock.find(']', from) + 1 - from, "\"SoundMap\": []");
    Spill("GameObjectArchetypes/Rock.json", rock);
    std::string level = Slurp("Levels/Logo1.json");
    const size_t objects = level.find("\"objects\": [");
    ASSERT_NE(objects, std::string::npos);
    level.insert(objects + 12, "\n        {\n            \"object\": \"Rock\",\n            \"objName\": \"Rock\"\n        },");
    Spill("Levels/Logo1.json", level);
    std::vector<std::string> lost;
    WriterForm::RewrittenLevel("Logo1", &lost);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0], "Rock: RockBreakSFX");
}

// An animated object's sprite shows, before any animation runs (in the level editor, for one), the
// frame its animation starts on: its archetype's sprite region is the one the game's animation
// shows first (a grid sheet's current cell, or the first atlas region of the animation it starts
// with), not the whole sheet.
TEST(WriterForm, AnimatedArchetypesShowTheirFirstFrame)
{
    ASSERT_NE(GLTestContext::Get(), nullptr);
    WriterForm scratch;
    int animated = 0;
    for (const std::string& name : Names(scratch.data / "GameObjectArchetypes"))
    {
        std::unique_ptr<GameObject> object(LoadArchetypeFile(name, false, false));
        ASSERT_NE(object, nullptr) << name;
        auto* sprite = object->Get<SpriteComponent>();
        if (!sprite || !(object->GetComponent("SimpleAnimationComponent") || object->GetComponent("AnimationComponent")))
            continue;
        SCOPED_TRACE(name);
        ++animated;
        const glm::vec2 u = sprite->u, v = sprite->v;
        // The game's own animations set the picture up: each initialised, the starting one stepped once.
        sprite->Init();
        for (Component* c : object->GetComponents())
            if (c->GetComponentName() == "AnimationComponent" || c->GetComponentName() == "SimpleAnimationComponent")
                c->Init();
        if (auto* manager = object->Get<AnimationManagerComponent>())
            manager->Update(1.0f);
        glm::vec2 low(1e9f), high(-1e9f);
        for (const Mesh::Vertex& vertex : sprite->GetMesh().vertices)
        {
            low = glm::min(low, glm::vec2(vertex.u, vertex.v));
            high = glm::max(high, glm::vec2(vertex.u, vertex.v));
        }
        EXPECT_EQ(u, low) << "the archetype's \"u\" is not where the first frame starts";
        EXPECT_EQ(v, high) << "the archetype's \"v\" is not where the first frame ends";
        object.reset();
        FreeLevelsWorldAndPrototypes();
    }
    EXPECT_GT(animated, 0);
}
