#include "graphics/Texture.h"

#include <algorithm>
#include <atomic>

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
// Its length, read without the lock: most frames find nothing to upload and need not wait for a
// loading thread that holds the cache.
std::atomic<size_t> PendingCount{0};
unsigned char Magenta[4] = {255, 0, 255, 255};

void AddKey(const std::string& key, Texture* record)
{
    TextureCache.push_back({key, record});
}

// A new GL texture name, bound, with the cache's wrap and filters; main thread only.
unsigned NewTextureName()
{
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

// Rows [first, last) of an RGBA image into the bound texture.
void UploadRows(const unsigned char* pixels, int width, int first, int last)
{
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, width, last - first, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels + static_cast<size_t>(first) * static_cast<size_t>(width) * 4);
}

// The GL texture of decoded pixels (freed here), or of one magenta pixel without them; main
// thread only. The cache's records are uploaded through it without the cache's lock: uploading a
// big image takes long, and the loading threads ask the cache for their images meanwhile.
// bandId and bandRows, when a banded upload of these pixels is under way, name the texture that
// holds the rows already up: only the rest is uploaded, into it.
unsigned UploadPixels(unsigned char* pixels, int width, int height, unsigned bandId = 0, int bandRows = 0)
{
    if (bandId != 0)
    {
        glBindTexture(GL_TEXTURE_2D, bandId);
        if (bandRows < height)
            UploadRows(pixels, width, bandRows, height);
        stbi_image_free(pixels);
        return bandId;
    }
    const unsigned id = NewTextureName();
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
            const unsigned made = cached->FinishUpload(waiting);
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
        {
            PendingUploads.push_back(record);
            PendingCount = PendingUploads.size();
        }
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
    id = FinishUpload(pixels);
    pixels = nullptr;
}

unsigned Texture::FinishUpload(unsigned char* waiting)
{
    const unsigned made = UploadPixels(waiting, width, height, bandId, bandRows);
    bandId = 0;
    bandRows = 0;
    return made;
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
    PendingCount = 0;
    for (Texture* record : records)
    {
        if (deleteTextures && record->id != 0)
            glDeleteTextures(1, &record->id);
        if (deleteTextures && record->bandId != 0)
            glDeleteTextures(1, &record->bandId);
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
    // A preloaded level brings many images at once, the screens among them 8 MB each: uploading
    // a whole one in a frame held that frame for many times the others. A frame uploads bands of
    // rows of the images waiting for it, oldest first, until its share of time is spent. An
    // image asked for by a draw before its turn is uploaded there and then (GetId).
    // Making a big image's texture is the one step that cannot be cut: the driver sets up all of
    // its storage at once (on the software renderer about a millisecond per megabyte). It
    // starts a frame's uploads and ends them, so that no frame makes two of them, or one on top
    // of bands of other images.
    const auto start = std::chrono::steady_clock::now();
    bool uploaded = false;
    do
    {
        if (PendingCount == 0)
            return;
        Texture* record = nullptr;
        {
            // The loading threads look up every image they set on a sprite under the cache's
            // lock: a frame that finds it held leaves its uploads to the next one rather than
            // wait for a thread that may have lost its core.
            std::unique_lock<std::mutex> held(TextureCacheLock, std::try_to_lock);
            if (!held.owns_lock())
                return;
            // Images a draw has uploaded meanwhile leave the line.
            while (!PendingUploads.empty() &&
                   (PendingUploads.front()->id != 0 || !PendingUploads.front()->pixels))
                PendingUploads.erase(PendingUploads.begin());
            PendingCount = PendingUploads.size();
            if (PendingUploads.empty())
                return;
            record = PendingUploads.front();
        }
        // Only this thread takes a record's pixels or frees them: they stay put between bands.
        const bool makesTexture = record->MakesBigTexture();
        if (makesTexture && uploaded)
            return;
        const bool up = record->UploadBand();
        if (makesTexture)
            return;
        uploaded = true;
        if (!up)
            continue;
        SpinLockGuard guard(TextureCacheLock);
        PendingUploads.erase(std::find(PendingUploads.begin(), PendingUploads.end(), record));
        PendingCount = PendingUploads.size();
    } while (std::chrono::steady_clock::now() - start < UploadTimePerFrame);
}

void Texture::FinishPendingUploads()
{
    while (PendingCount > 0)
        UploadPending();
}

int Texture::RowsPerBand() const
{
    const int rowBytes = std::max(width, 1) * 4;
    return std::max(1, static_cast<int>(BandBytes) / rowBytes);
}

bool Texture::MakesBigTexture() const
{
    return bandId == 0 && pixels != Magenta && height > RowsPerBand();
}

bool Texture::UploadBand()
{
    const int rowsPerBand = RowsPerBand();
    if (bandId == 0 && (pixels == Magenta || height <= rowsPerBand))
    {
        // Small enough for one band: up whole.
        unsigned char* waiting = nullptr;
        {
            SpinLockGuard guard(TextureCacheLock);
            waiting = TakeWaitingPixels(this);
        }
        if (!waiting)
            return true;
        const unsigned made = FinishUpload(waiting);
        SpinLockGuard guard(TextureCacheLock);
        id = made;
        return true;
    }
    if (bandId == 0)
    {
        // The texture's storage, in a step of its own: its rows follow from the next one.
        bandId = NewTextureName();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        bandRows = 0;
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, bandId);
    const int last = std::min(height, bandRows + rowsPerBand);
    UploadRows(pixels, width, bandRows, last);
    bandRows = last;
    if (bandRows < height)
        return false;
    // Every row is up: the copies may have the name now.
    unsigned char* uploaded = nullptr;
    {
        SpinLockGuard guard(TextureCacheLock);
        uploaded = pixels;
        pixels = nullptr;
        id = bandId;
    }
    bandId = 0;
    bandRows = 0;
    stbi_image_free(uploaded);
    return true;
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
    const unsigned made = waiting ? cached->FinishUpload(waiting) : 0;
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
