// Content check: every archetype of the game's data folder maps each sound its behaviours
// declare to a file that exists (a name first loaded without a file stays silent all game).
#include <filesystem>

#include "BehaviorTestSupport.h"
#include "audio/SoundComponent.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "platform/FilePath.h"

namespace fs = std::filesystem;

class ArchetypeSoundsTest : public BehaviorTest
{
};

TEST_F(ArchetypeSoundsTest, EveryDeclaredSoundHasAFile)
{
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(VORINE_DATA_DIR) / "GameObjectArchetypes"))
    {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = entry.path().stem().string();
        GameObject* object = GameObjectFactory::CreateObject(name, false, false);
        if (!object)
            continue;
        for (Component* component : object->GetComponents())
        {
            auto* sounds = dynamic_cast<SoundComponent*>(component);
            if (!sounds)
                continue;
            for (const auto& [sound, path] : sounds->soundMap)
            {
                ++checked;
                EXPECT_FALSE(path.empty()) << name << ": " << sound << " has no file";
                if (!path.empty())
                    EXPECT_TRUE(fs::exists(ToFilePath(path))) << name << ": " << sound << " -> " << path;
            }
        }
    }
    EXPECT_GT(checked, 10);
}
