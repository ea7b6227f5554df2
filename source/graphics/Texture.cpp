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
    SpinLockGuard guard(TextureCacheLock);
    if (Texture* cached = FindCachedTexture(path))
    {
        if (cached->id == 0 && cached->pixels && MainThread::CanUseGL())
            cached->Upload();
        *this = *cached;
        return;
    }
    const std::string asked = path;
    if (!FileExists(ToFilePath(path)))
        path = MissingImagePath;
    Texture* record = path != asked ? FindCachedTexture(path) : nullptr;
    if (!record)
    {
        id = Load(flip);
        // Load may have turned to the substitute, which can be cached already.
        record = FindCachedTexture(path);
        if (!record)
        {
            AddToCache();
            record = TextureCache.back().texture;
            if (record->pixels)
                PendingUploads.push_back(record);
        }
    }
    // A path that failed keeps its own key too, so it is never read again.
    if (asked != path)
        AddKey(asked, record);
    *this = *record;
}

bool Texture::Decode(const std::string& file, bool flip)
{
    if (flip)
        stbi_set_flip_vertically_on_load(1);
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
    // A file that exists but does not decode shows the substitute; a substitute that cannot be
    // read either shows one magenta pixel, with the sizes left at 0.
    width = height = channels = 0;
    opacity.reset();
    if (!Decode(ToFilePath(path), flip))
    {
        TexturesDebugTrace.Text(3, "Could not decode image " + path);
        if (path != MissingImagePath)
        {
            path = MissingImagePath;
            if (Texture* substitute = FindCachedTexture(path))
            {
                *this = *substitute;
                return id;
            }
            if (!Decode(ToFilePath(path), flip))
                TexturesDebugTrace.Text(3, std::string("Could not decode image ") + MissingImagePath);
        }
    }
    id = 0;
    if (MainThread::CanUseGL())
    {
        Upload();
        return id;
    }
    // Off the main thread: the pixels stay with the cached record until the main thread
    // uploads them (Texture::UploadPending, or the next request there).
    if (!pixels)
        pixels = Magenta;
    return 0;
}

void Texture::Upload()
{
    VORINE_GL_OR_RETURN();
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
    glGenerateMipmap(GL_TEXTURE_2D);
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
    SpinLockGuard guard(TextureCacheLock);
    for (Texture* record : PendingUploads)
    {
        if (record->id == 0 && record->pixels)
            record->Upload();
    }
    PendingUploads.clear();
}

void Texture::Refresh()
{
    VORINE_GL_OR_RETURN();
    SpinLockGuard guard(TextureCacheLock);
    Texture* cached = FindCachedTexture(path);
    if (!cached)
        return;
    if (cached->id == 0 && cached->pixels)
        cached->Upload();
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
