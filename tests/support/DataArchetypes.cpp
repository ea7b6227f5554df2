/*
 * Loads each named archetype from the data folder, clears its lock and saves it back.
 */
#include "support/DataArchetypes.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/GameObject.h"
#include "serialization/ArchetypeFile.h"

void RewriteDataArchetypes(std::initializer_list<const char*> names)
{
    // Loading and saving work relative to the working folder, so the caller's is kept and restored
    // after the last name.
    const std::filesystem::path home = std::filesystem::current_path();
    ASSERT_EQ(chdir(VORINE_DATA_DIR), 0);
    for (const char* name : names)
    {
        GameObject* object = LoadArchetypeFile(name, false, true);
        ASSERT_NE(object, nullptr) << name;
        object->SetLocked(false);
        FileResult saved = SaveArchetype(object);
        EXPECT_TRUE(saved.Done()) << name << ": " << saved.message;
        delete object;
    }
    ASSERT_EQ(chdir(home.c_str()), 0);
}
