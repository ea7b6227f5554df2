#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs here, while every thread of the process (the GL driver's among them)
    // stands still, rather than at the exit, where those threads are being torn down; a failed
    // check ends the process with the sanitizer's exit code.
    __lsan_do_leak_check();
#endif
    return result;
}
