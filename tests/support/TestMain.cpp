#include <gtest/gtest.h>

#include "app/Registration.h"
#include "graphics/Texture.h"
#include "graphics/TextureAtlas.h"

int main(int argc, char** argv)
{
    RegisterAllTypes();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The process-wide caches, as the engine frees them when it ends.
    ReleaseAtlasCache();
    ReleaseTextureCache();
    return result;
}
