// Stored data paths turned into file paths: separators, and paths that would leave the data folder.
#include <gtest/gtest.h>

#include "platform/FilePath.h"

TEST(FilePath, StoredPathsStayInsideTheDataFolder)
{
    struct Case
    {
        const char* stored;
        const char* file; // "" when the path is refused
    };
    const Case cases[] = {
        {"Source\\Shaders\\", "Source/Shaders/"},
        {"ArtAssets\\Props\\Pot.png", "ArtAssets/Props/Pot.png"},
        {"ArtAssets/Props/Pot.png", "ArtAssets/Props/Pot.png"},
        {"\\\\ArtAssets\\Pot.png", "ArtAssets/Pot.png"},
        {"/etc/passwd", "etc/passwd"},
        {".\\ArtAssets\\.\\Pot.png", "ArtAssets/Pot.png"},
        {"ArtAssets\\Old\\..\\Pot.png", "ArtAssets/Pot.png"},
        {"ArtAssets\\..\\Pot.png", "Pot.png"},
        {"", ""},
        // Out of the data folder.
        {"..\\outside.png", ""},
        {"../outside.png", ""},
        {"ArtAssets\\..\\..\\outside.png", ""},
        {"\\..\\outside.png", ""},
        {"..", ""},
        {"ArtAssets/../../Levels/../x", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ToFilePath(c.stored), c.file);
        const bool refused = *c.file == '\0' && *c.stored != '\0';
        EXPECT_EQ(StaysInDataFolder(c.stored), !refused);
    }
}
