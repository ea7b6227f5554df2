#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "graphics/TextureOpacity.h"

// Guards the texture cache; taken with SpinLockGuard (core/Locks.h).
extern std::mutex TextureCacheLock;

// An image file in an OpenGL 2D texture, loaded once per path through a process-wide cache.
// Images are stored flipped (v = 0 is the image's bottom row). A Texture is a plain value:
// copies name the same GL texture, which lives for the whole run.
//
// A missing or undecodable file gives the missing-image substitute; when even that cannot be
// read, a built-in one-pixel magenta texture stands in (its width and height read 0). A path
// that failed is remembered, so it is never read again.
//
// Off the main thread a miss is decoded at once but uploaded on the main thread (id 0 until
// then); GetId() and Bind() of a copy made meanwhile pick up the uploaded name.
class Texture
{
public:
    Texture() = default;
    Texture(std::string path, bool flip);
    ~Texture() = default;
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    unsigned Load(bool flip);
    unsigned GetId();
    unsigned GetId() const { return id; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const std::string& GetPath() const { return path; }
    void Bind();
    void ShowPreview();
    void AddToCache();

    // Uploads images decoded off the main thread, oldest first, in bands of rows: a call stops
    // after the band that takes it past UploadTimePerFrame (at least one band), and an image
    // bigger than that goes up over several frames. The texture of an image of several bands is
    // made in a call of its own, which uploads nothing else (its rows follow from the next
    // call). The GL name is given to the copies only once every row is up; a draw that needs
    // the image first uploads its remaining rows at once. Main thread only, once a frame.
    static void UploadPending();
    static constexpr std::chrono::microseconds UploadTimePerFrame{40};
    static constexpr size_t BandBytes = 64 * 1024;
    // Every waiting image up now.
    static void FinishPendingUploads();

    static const char* const MissingImagePath;

    std::string path;
    unsigned id = 0;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    // Where the image is opaque, known from its texels when it was decoded; null when it is not
    // known (nothing decoded, or the one-pixel stand-in).
    std::shared_ptr<const TextureOpacity> opacity;

    // A cached record whose upload goes in bands (main thread only): the GL texture its rows
    // go into and how many of them are up. Not copied: copies see id 0 until the last band.
    unsigned bandId = 0;
    int bandRows = 0;

private:
    // Decodes the file at path into pixels, width, height and channels; false on failure.
    bool Decode(const std::string& file, bool flip);
    void Upload();
    // The GL texture of waiting, this record's pixels taken out of it: the rest of a banded
    // upload, or a whole one. Main thread only.
    unsigned FinishUpload(unsigned char* waiting);
    // One step of this pending record's upload: the whole image when it is small, else the
    // making of its texture or one band of its rows; true when it is up.
    bool UploadBand();
    int RowsPerBand() const;
    // The next step of this pending record makes the texture of an image of several bands.
    bool MakesBigTexture() const;
    // Fills in a record whose id is still 0 (decoded off the main thread).
    void Refresh();
};

struct TextureCacheEntry
{
    std::string key;
    Texture* texture;
};

extern std::vector<TextureCacheEntry> TextureCache;

Texture* FindCachedTexture(const std::string& path);
// Empties the cache at the end of the program: every record is freed, with its GL texture when
// the GL context is current here. Textures still held elsewhere keep names that no longer exist.
void ReleaseTextureCache();
