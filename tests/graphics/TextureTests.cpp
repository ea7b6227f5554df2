// The texture cache and its substitutes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <glad/gl.h>
#include <sys/stat.h>
#include <unistd.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "core/Locks.h"

#include "GraphicsTestSupport.h"
#include "graphics/Mesh.h"
#include "graphics/Texture.h"

using TextureCacheTest = GraphicsTest;

TEST_F(TextureCacheTest, OnePathOneTexture)
{
    Texture first("ArtAssets/Test/Quadrants.png", true);
    const size_t cached = TextureCache.size();
    Texture second("ArtAssets/Test/Quadrants.png", true);
    EXPECT_NE(first.GetId(), 0u);
    EXPECT_EQ(second.GetId(), first.GetId());
    EXPECT_EQ(second.GetWidth(), 64);
    EXPECT_EQ(second.GetHeight(), 64);
    EXPECT_EQ(TextureCache.size(), cached);

    // Another spelling of the same file is another key and another texture.
    Texture other("ArtAssets\\Test\\Quadrants.png", true);
    EXPECT_NE(other.GetId(), first.GetId());

    // A mesh holds a copy naming the same texture.
    Mesh mesh("ArtAssets/Test/Quadrants.png");
    EXPECT_EQ(mesh.GetTextureId(), first.GetId());
    EXPECT_NE(mesh.vao, 0u);
    mesh.DeleteBuffers();

    // Stored flipped: the first row uploaded is the image's bottom row (blue, white).
    std::vector<uint8_t> texels(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, first.GetId());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(ColourNear({texels[0], texels[1], texels[2], texels[3]}, 0, 0, 255));
    const size_t topLeft = (63 * 64) * 4;
    EXPECT_TRUE(ColourNear({texels[topLeft], texels[topLeft + 1], texels[topLeft + 2], 255}, 255, 0, 0));
}

TEST_F(TextureCacheTest, APathOutOfTheDataFolderShowsTheSubstitute)
{
    // A real image just outside the working (data) folder, and one inside reached through "..".
    const std::string outside = "../Outside-" + std::to_string(getpid()) + ".png";
    std::FILE* in = std::fopen("ArtAssets/Test/Quadrants.png", "rb");
    std::FILE* out = std::fopen(outside.c_str(), "wb");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, in))
        std::fwrite(buffer, 1, n, out);
    std::fclose(in);
    std::fclose(out);

    std::string stored = outside;
    for (char& c : stored)
        c = c == '/' ? '\\' : c;
    Texture refused(stored, true);
    EXPECT_EQ(refused.GetPath(), Texture::MissingImagePath);
    Texture inside("ArtAssets\\Test\\..\\Test\\Quadrants.png", true);
    EXPECT_EQ(inside.GetPath(), "ArtAssets\\Test\\..\\Test\\Quadrants.png");
    EXPECT_EQ(inside.GetWidth(), 64);
    std::remove(outside.c_str());
}

namespace
{
// Runs one test of this binary again in a child process (an empty texture cache), with
// VORINE_TEXTURE_CHILD set; true when the child passed.
bool PassesInChild(const std::string& test)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return false;
    std::string command = std::string("VORINE_TEXTURE_CHILD=1 '") + self + "' --gtest_filter=" + test + " 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, child))
        output.append(buffer, n);
    return pclose(child) == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos;
}
}

TEST_F(TextureCacheTest, TheGamesDataHoldsTheSubstitute)
{
    if (!std::getenv("VORINE_TEXTURE_CHILD"))
    {
        EXPECT_TRUE(PassesInChild("TextureCacheTest.TheGamesDataHoldsTheSubstitute"));
        return;
    }
    ASSERT_EQ(chdir(VORINE_DATA_DIR), 0);
    Texture missing("ArtAssets/NoSuchFolder/NoSuchImage.png", true);
    EXPECT_EQ(missing.GetPath(), Texture::MissingImagePath);
    EXPECT_GT(missing.GetWidth(), 0);
    EXPECT_GT(missing.GetHeight(), 0);
    Texture noTexture("ArtAssets/UI_LevelEditor/UI_noTexture.png", true);
    EXPECT_GT(noTexture.GetWidth(), 0);
    EXPECT_NE(noTexture.GetId(), missing.GetId());
    EXPECT_EQ(chdir(ScratchFolder().c_str()), 0);
}

TEST_F(TextureCacheTest, WithoutTheSubstituteOneMagentaPixelStandsIn)
{
    // In a child process, whose cache is empty, in a folder without the substitute.
    if (!std::getenv("VORINE_TEXTURE_CHILD"))
    {
        EXPECT_TRUE(PassesInChild("TextureCacheTest.WithoutTheSubstituteOneMagentaPixelStandsIn"));
        return;
    }
    ASSERT_EQ(chdir(ScratchFolder().c_str()), 0);
    mkdir("Bare", 0755);
    ASSERT_EQ(chdir("Bare"), 0);
    Texture missing("ArtAssets/Test/Quadrants.png", true);
    const size_t cached = TextureCache.size();
    Texture again("ArtAssets/Test/Quadrants.png", true);
    Texture other("ArtAssets/Test/Other.png", true);
    EXPECT_NE(missing.GetId(), 0u);
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_EQ(missing.GetHeight(), 0);
    EXPECT_EQ(again.GetId(), missing.GetId());
    EXPECT_EQ(other.GetId(), missing.GetId());
    EXPECT_EQ(TextureCache.size(), cached + 1) << "only the new path's own key";
    uint8_t texel[4] = {};
    glBindTexture(GL_TEXTURE_2D, missing.GetId());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_TRUE(ColourNear({texel[0], texel[1], texel[2], texel[3]}, 255, 0, 255));
    EXPECT_EQ(chdir(ScratchFolder().c_str()), 0);
}

// A loading thread that reads an image the cache has not seen keeps the cache free meanwhile:
// the main thread's sprites go on finding the images it holds. The image comes through a pipe
// that the test fills only after it has looked at the cache's lock, each time the loader opens it.
TEST_F(TextureCacheTest, ALoaderReadingANewImageLeavesTheCacheFree)
{
    std::ifstream source("ArtAssets/Test/Quadrants.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    const std::string pipe = "Slow-" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The reader may close its end before the bytes are written (a look whether the file opens).
    void (*oldPipeHandler)(int) = std::signal(SIGPIPE, SIG_IGN);

    std::atomic<bool> done{false};
    Texture slow;
    std::thread loader([&] {
        slow = Texture(pipe, true);
        done = true;
    });
    int opens = 0, heldWhileReading = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline)
    {
        const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++opens;
        if (TextureCacheLock.try_lock())
            TextureCacheLock.unlock();
        else
            ++heldWhileReading;
        fcntl(fd, F_SETFL, 0);
        (void)!write(fd, png.data(), png.size());
        close(fd);
    }
    loader.join();
    std::signal(SIGPIPE, oldPipeHandler);
    unlink(pipe.c_str());

    EXPECT_GT(opens, 0);
    EXPECT_EQ(heldWhileReading, 0) << "the cache was locked while the loader read the file";
    // Read whole: the main thread uploads it with the size of the image.
    Texture again(pipe, true);
    EXPECT_EQ(again.GetWidth(), 64);
    EXPECT_EQ(again.GetHeight(), 64);
    EXPECT_NE(again.GetId(), 0u);
}

namespace
{
// A picture whose every row and column differ, written as a PNG file in a folder of its own
// (two spellings of its path are two keys of the cache); its texels as the cache stores them,
// bottom row first.
std::vector<uint8_t> WriteRamp(const std::string& path, int width, int height)
{
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rows[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>((x / 3) ^ (y * 5));
            p[3] = 255;
        }
    }
    mkdir("Bands", 0700);
    EXPECT_NE(stbi_write_png(path.c_str(), width, height, 4, rows.data(), width * 4), 0);
    std::vector<uint8_t> stored(rows.size());
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * rowBytes], rowBytes, &stored[static_cast<size_t>(y) * rowBytes]);
    return stored;
}

std::vector<uint8_t> TexelsOf(unsigned id, int width, int height)
{
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// The image read as a loading thread reads it: decoded there, waiting for the main thread.
Texture ReadOnALoader(const std::string& path)
{
    Texture read;
    std::thread([&] { read = Texture(path, true); }).join();
    return read;
}

Texture* Cached(const std::string& path)
{
    SpinLockGuard guard(TextureCacheLock);
    return FindCachedTexture(path);
}

// 1024 x 600 RGBA, 2.4 MB: many frames' share of uploads.
constexpr int RampWidth = 1024;
constexpr int RampHeight = 600;
}

TEST_F(TextureCacheTest, ABigImageGoesUpOverSeveralFramesAndShowsWhatAWholeUploadShows)
{
    Texture::FinishPendingUploads();
    const std::string path = "Bands/Ramp-" + std::to_string(getpid()) + ".png";
    const std::vector<uint8_t> expected = WriteRamp(path, RampWidth, RampHeight);
    Texture read = ReadOnALoader(path);
    ASSERT_EQ(read.GetWidth(), RampWidth);
    ASSERT_NE(Cached(path), nullptr);
    EXPECT_EQ(Cached(path)->id, 0u);

    Texture::UploadPending();
    EXPECT_EQ(Cached(path)->id, 0u) << "one frame uploaded the whole image";
    int frames = 1;
    while (Cached(path)->id == 0 && frames < 100000)
    {
        Texture::UploadPending();
        ++frames;
    }
    ASSERT_NE(Cached(path)->id, 0u);
    EXPECT_EQ(Cached(path)->pixels, nullptr) << "the decoded pixels are freed after the last band";
    EXPECT_EQ(TexelsOf(read.GetId(), RampWidth, RampHeight), expected);

    // The same file under its other spelling, read on the main thread and uploaded whole.
    std::string other = path;
    std::replace(other.begin(), other.end(), '/', '\\');
    Texture whole(other, true);
    ASSERT_NE(whole.GetId(), read.GetId());
    EXPECT_EQ(TexelsOf(whole.GetId(), RampWidth, RampHeight), TexelsOf(read.GetId(), RampWidth, RampHeight));
    unlink(path.c_str());
}

// Making a big image's texture costs the driver about a millisecond per megabyte here, all at
// once: a frame makes at most one, and uploads nothing else.
TEST_F(TextureCacheTest, ABigImagesTextureIsMadeInAFrameOfItsOwn)
{
    Texture::FinishPendingUploads();
    const std::string tag = std::to_string(getpid());
    const std::string small = "Bands/Small-" + tag + ".png", first = "Bands/First-" + tag + ".png",
                      second = "Bands/Second-" + tag + ".png";
    const std::vector<uint8_t> smallTexels = WriteRamp(small, 16, 16);
    const std::vector<uint8_t> firstTexels = WriteRamp(first, RampWidth, RampHeight);
    const std::vector<uint8_t> secondTexels = WriteRamp(second, RampHeight, RampWidth);
    Texture readSmall = ReadOnALoader(small), readFirst = ReadOnALoader(first), readSecond = ReadOnALoader(second);
    Texture* records[] = {Cached(small), Cached(first), Cached(second)};
    for (Texture* record : records)
        ASSERT_NE(record, nullptr);
    auto made = [](const Texture* record) { return record->id != 0 || record->bandId != 0; };
    auto rowsUp = [](const Texture* record) { return record->id != 0 ? record->GetHeight() : record->bandRows; };

    Texture::UploadPending();
    EXPECT_NE(records[0]->id, 0u) << "the small image goes up whole";
    EXPECT_FALSE(made(records[1])) << "a big texture was made on top of another upload";

    int frames = 1;
    while ((records[1]->id == 0 || records[2]->id == 0) && frames < 100000)
    {
        const bool madeBefore[] = {made(records[1]), made(records[2])};
        const int rowsBefore[] = {rowsUp(records[1]), rowsUp(records[2])};
        Texture::UploadPending();
        ++frames;
        for (int k = 0; k < 2; ++k)
        {
            if (madeBefore[k] || !made(records[k + 1]))
                continue;
            EXPECT_EQ(rowsUp(records[k + 1]), 0) << "rows went up in the frame that made the texture";
            EXPECT_EQ(rowsUp(records[2 - k]), rowsBefore[1 - k]) << "another image moved in the frame that made a texture";
            EXPECT_EQ(made(records[2 - k]), madeBefore[1 - k]) << "two textures made in one frame";
        }
    }
    ASSERT_NE(records[1]->id, 0u);
    ASSERT_NE(records[2]->id, 0u);
    EXPECT_EQ(TexelsOf(readSmall.GetId(), 16, 16), smallTexels);
    EXPECT_EQ(TexelsOf(readFirst.GetId(), RampWidth, RampHeight), firstTexels);
    EXPECT_EQ(TexelsOf(readSecond.GetId(), RampHeight, RampWidth), secondTexels);
    for (const std::string& path : {small, first, second})
        unlink(path.c_str());
}

TEST_F(TextureCacheTest, AnImageADrawNeedsBeforeItsLastBandIsWholeWhenDrawn)
{
    Texture::FinishPendingUploads();
    const std::string path = "Bands/Needed-" + std::to_string(getpid()) + ".png";
    const std::vector<uint8_t> expected = WriteRamp(path, RampWidth, RampHeight);
    Texture read = ReadOnALoader(path);
    // The first frame makes its texture, the second uploads its first rows.
    Texture::UploadPending();
    Texture::UploadPending();
    ASSERT_NE(Cached(path), nullptr);
    ASSERT_EQ(Cached(path)->id, 0u) << "two frames uploaded the whole image";
    EXPECT_GT(Cached(path)->bandRows, 0) << "its first rows are up";

    // A draw binds it through its id: every row is there.
    const unsigned id = read.GetId();
    ASSERT_NE(id, 0u);
    EXPECT_EQ(TexelsOf(id, RampWidth, RampHeight), expected);
    EXPECT_EQ(Cached(path)->id, id);

    // The frames after it leave it alone; a sprite made now finds the same texture.
    for (int frame = 0; frame < 5; ++frame)
        Texture::UploadPending();
    Mesh mesh(path);
    EXPECT_EQ(mesh.GetTextureId(), id);
    mesh.DeleteBuffers();
    EXPECT_EQ(TexelsOf(id, RampWidth, RampHeight), expected);
    unlink(path.c_str());
}
