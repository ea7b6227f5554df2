#include "graphics/Texture.h"

#include <algorithm>

#include <glad/gl.h>
#include <imgui.h>
#include <stb/stb_image.h>

#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/Utilities.h"
#include "graphics/MainThread.h"
#include "platform/FilePath.h"

std::mutex TextureCacheLock;

const char* const Texture::MissingImagePath = "\\ArtAssets\\UI_LevelEditor\\UI_missingTexture_01.png";

std::vector<TextureCacheEntry> TextureCache;

namespace
{
// Cached records decoded off the main thread, waiting for their upload. Under TextureCacheLock.
std::vector<Texture*> PendingUploads;
unsigned char Magenta[4] = {255, 0, 255, 255};

void AddKey(const std::string& key, Texture* record)
{
    TextureCache.push_back({key, record});
}

// The GL texture of decoded pixels (freed here), or of one magenta pixel without them; main
// thread only. The cache's records are uploaded through it without the cache's lock: uploading a
// big image takes long, and the loading threads ask the cache for their images meanwhile.
unsigned UploadPixels(unsigned char* pixels, int width, int height)
{
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (pixels && pixels != Magenta)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        stbi_image_free(pixels);
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, Magenta);
    }
    // No mipmap chain: the minifying filter is linear, so only level 0 is ever sampled, and
    // building the chain made every first upload of an image cost many times the upload.
    return id;
}

// Under the cache's lock: takes the pixels of a record that waits for its upload, when this is
// the main thread (null otherwise, or when there is nothing to upload).
unsigned char* TakeWaitingPixels(Texture* record)
{
    if (!record || record->id != 0 || !record->pixels || !MainThread::CanUseGL())
        return nullptr;
    unsigned char* waiting = record->pixels;
    record->pixels = nullptr;
    return waiting;
}
}

Texture* FindCachedTexture(const std::string& path)
{
    for (const TextureCacheEntry& entry : TextureCache)
    {
        if (entry.key == path)
            return entry.texture;
    }
    return nullptr;
}

Texture::Texture(const Texture& other)
    : path(other.path), id(other.id), pixels(nullptr), width(other.width), height(other.height),
      channels(other.channels), opacity(other.opacity)
{
}

Texture& Texture::operator=(const Texture& other)
{
    path = other.path;
    id = other.id;
    pixels = nullptr;
    width = other.width;
    height = other.height;
    channels = other.channels;
    opacity = other.opacity;
    return *this;
}

Texture::Texture(std::string requested, bool flip) : path(std::move(requested))
{
    {
        Texture* cached = nullptr;
        unsigned char* waiting = nullptr;
        {
            SpinLockGuard guard(TextureCacheLock);
            cached = FindCachedTexture(path);
            waiting = TakeWaitingPixels(cached);
            if (cached && !waiting)
            {
                *this = *cached;
                return;
            }
        }
        if (cached)
        {
            // A record's sizes never change once it is cached.
            const unsigned made = UploadPixels(waiting, cached->width, cached->height);
            SpinLockGuard guard(TextureCacheLock);
            cached->id = made;
            *this = *cached;
            return;
        }
    }
    // A miss is read and decoded without the cache's lock: decoding a big image takes long, and
    // meanwhile the main thread's sprites keep asking the cache for images it already holds. Two
    // threads that miss the same path both decode it; the first back caches its record, the
    // other frees its pixels and takes that record.
    const std::string asked = path;
    Load(flip);
    const bool uploaded = MainThread::CanUseGL();
    if (uploaded)
        Upload();
    SpinLockGuard guard(TextureCacheLock);
    Texture* record = FindCachedTexture(asked);
    if (!record && path != asked)
        record = FindCachedTexture(path);
    if (record)
    {
        if (pixels && pixels != Magenta)
            stbi_image_free(pixels);
        pixels = nullptr;
        if (uploaded && id != 0)
            glDeleteTextures(1, &id);
        if (record->id == 0 && record->pixels && MainThread::CanUseGL())
            record->Upload();
    }
    else
    {
        if (!uploaded && !pixels)
            pixels = Magenta;  // uploaded as one magenta pixel on the main thread
        AddToCache();
        record = TextureCache.back().texture;
        if (record->pixels)
            PendingUploads.push_back(record);
    }
    // A path that failed keeps its own key too, so it is never read again.
    if (!FindCachedTexture(asked))
        AddKey(asked, record);
    *this = *record;
}

bool Texture::Decode(const std::string& file, bool flip)
{
    // The flag is the calling thread's own: loader threads decode at the same time.
    stbi_set_flip_vertically_on_load_thread(flip ? 1 : 0);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!data || w <= 0 || h <= 0)
    {
        if (data)
            stbi_image_free(data);
        return false;
    }
    pixels = data;
    width = w;
    height = h;
    channels = n;
    opacity = std::make_shared<const TextureOpacity>(data, w, h);
    return true;
}

unsigned Texture::Load(bool flip)
{
    // Reads the image at path into pixels, touching neither the cache nor OpenGL. A file that is
    // missing, or exists but does not decode, gives the substitute (path becomes its path); a
    // substitute that cannot be read either leaves no pixels and the sizes at 0.
    width = height = channels = 0;
    opacity.reset();
    id = 0;
    if (path != MissingImagePath)
    {
        const std::string file = ToFilePath(path);
        const bool exists = FileExists(file);
        if (exists && Decode(file, flip))
            return id;
        if (exists)
            TexturesDebugTrace.Text(3, "Could not decode image " + path);
        path = MissingImagePath;
    }
    if (!Decode(ToFilePath(path), flip))
        TexturesDebugTrace.Text(3, std::string("Could not decode image ") + MissingImagePath);
    return id;
}

void Texture::Upload()
{
    VORINE_GL_OR_RETURN();
    id = UploadPixels(pixels, width, height);
    pixels = nullptr;
}

void Texture::AddToCache()
{
    Texture* record = new Texture(*this);
    record->pixels = pixels;
    AddKey(path, record);
}

namespace
{
// Frees every record of the cache, with its GL texture when deleteTextures is set.
void FreeCachedRecords(bool deleteTextures)
{
    std::vector<Texture*> records;
    for (const TextureCacheEntry& entry : TextureCache)
    {
        // Several keys may share a record.
        if (std::find(records.begin(), records.end(), entry.texture) == records.end())
            records.push_back(entry.texture);
    }
    TextureCache.clear();
    PendingUploads.clear();
    for (Texture* record : records)
    {
        if (deleteTextures && record->id != 0)
            glDeleteTextures(1, &record->id);
        if (record->pixels && record->pixels != Magenta)
            stbi_image_free(record->pixels);
        record->pixels = nullptr;
        delete record;
    }
}

// A program that ends without the engine's end (a test's child process) still frees the
// records, after its GL context is gone: the memory only.
struct CacheAtExit
{
    ~CacheAtExit() { FreeCachedRecords(false); }
} FreeCacheAtExit;
}

void ReleaseTextureCache()
{
    SpinLockGuard guard(TextureCacheLock);
    FreeCachedRecords(MainThread::CanUseGL());
}

void Texture::UploadPending()
{
    VORINE_GL_OR_RETURN();
    // A frame uploads the images waiting for it, oldest first, until it has uploaded
    // UploadBytesPerFrame (always at least one image): a preloaded level brings many images at
    // once, and uploading them all in one frame held it for many times the others. An image
    // asked for by a draw before its turn is uploaded there and then (GetId).
    size_t uploaded = 0;
    while (uploaded < UploadBytesPerFrame)
    {
        Texture* record = nullptr;
        unsigned char* pixels = nullptr;
        {
            SpinLockGuard guard(TextureCacheLock);
            while (!PendingUploads.empty() && !pixels)
            {
                record = PendingUploads.front();
                PendingUploads.erase(PendingUploads.begin());
                pixels = TakeWaitingPixels(record);
            }
        }
        if (!pixels)
            return;
        const unsigned made = UploadPixels(pixels, record->width, record->height);
        uploaded += static_cast<size_t>(std::max(record->width, 1)) * static_cast<size_t>(std::max(record->height, 1)) *
                    4;
        SpinLockGuard guard(TextureCacheLock);
        record->id = made;
    }
}

void Texture::Refresh()
{
    VORINE_GL_OR_RETURN();
    Texture* cached = nullptr;
    unsigned char* waiting = nullptr;
    {
        SpinLockGuard guard(TextureCacheLock);
        cached = FindCachedTexture(path);
        if (!cached)
            return;
        waiting = TakeWaitingPixels(cached);
    }
    const unsigned made = waiting ? UploadPixels(waiting, cached->width, cached->height) : 0;
    SpinLockGuard guard(TextureCacheLock);
    if (waiting)
        cached->id = made;
    id = cached->id;
    width = cached->width;
    height = cached->height;
    channels = cached->channels;
    opacity = cached->opacity;
}

unsigned Texture::GetId()
{
    if (id == 0 && !path.empty() && MainThread::CanUseGL())
        Refresh();
    return id;
}

void Texture::Bind()
{
    VORINE_GL_OR_RETURN();
    glBindTexture(GL_TEXTURE_2D, GetId());
}

void Texture::ShowPreview()
{
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(GetId())), ImVec2(500.0f, 500.0f), ImVec2(0.0f, 1.0f),
                 ImVec2(1.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f), ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
}
