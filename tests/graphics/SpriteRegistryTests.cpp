// The sprite list and its ids, deferred sprites, and GL work asked for on a loading thread.
#include <algorithm>
#include <chrono>
#include <thread>

#include <glad/gl.h>

#include "GraphicsTestSupport.h"
#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/Shader.h"
#include "graphics/SpriteComponent.h"
#include "graphics/Texture.h"

namespace
{
bool Listed(SpriteComponent* sprite)
{
    auto& list = GraphicsEngine::SpriteList;
    return std::count(list.begin(), list.end(), sprite) == 1;
}
}

using SpriteRegistry = GraphicsTest;

TEST_F(SpriteRegistry, EverySpriteHasItsOwnIdAndIsListedOnce)
{
    GameObject* a = MakeSprite("ArtAssets/Test/White.png", {}, {1.0f, 1.0f}, 1, "A");
    GameObject* b = MakeSprite("ArtAssets/Test/White.png", {}, {1.0f, 1.0f}, 2, "B");
    GameObject* c = MakeSprite("ArtAssets/Test/White.png", {}, {1.0f, 1.0f}, 3, "C");
    SpriteComponent* sa = SpriteOf(a);
    SpriteComponent* sb = SpriteOf(b);
    SpriteComponent* sc = SpriteOf(c);
    EXPECT_NE(sa->GetSpriteId(), sb->GetSpriteId());
    EXPECT_TRUE(Listed(sa) && Listed(sb) && Listed(sc));

    // Activating an object whose sprite is listed already does not list it twice.
    a->SetActive(true);
    EXPECT_TRUE(Listed(sa));

    // Removal by id takes that sprite only; the others keep their order.
    GameObject* clone = GameObject::CloneUnique(a);
    made.push_back(clone);
    SpriteComponent* cloned = SpriteOf(clone);
    EXPECT_NE(cloned->GetSpriteId(), sa->GetSpriteId());
    std::vector<SpriteComponent*> before = GraphicsEngine::SpriteList;
    GraphicsEngine::RemoveSpriteById(sb->GetSpriteId());
    EXPECT_FALSE(Listed(sb));
    before.erase(std::find(before.begin(), before.end(), sb));
    EXPECT_EQ(GraphicsEngine::SpriteList, before);
    GraphicsEngine::RemoveSpriteById(sb->GetSpriteId());
    EXPECT_EQ(GraphicsEngine::SpriteList, before);

    // Hidden and shown again: a fresh id, listed once.
    a->SetActive(false);
    EXPECT_FALSE(Listed(sa));
    EXPECT_TRUE(Listed(cloned));
    a->SetActive(true);
    EXPECT_TRUE(Listed(sa));

    // A sprite that goes leaves no entry behind.
    made.erase(std::find(made.begin(), made.end(), c));
    delete c;
    EXPECT_EQ(std::count(GraphicsEngine::SpriteList.begin(), GraphicsEngine::SpriteList.end(), sc), 0);
}

TEST_F(SpriteRegistry, DeferredSpritesWaitForTheMainThread)
{
    GameObject* prototype = MakeSprite("ArtAssets/Test/Quadrants.png", {}, {1.0f, 1.0f}, 0, "Proto");
    SpriteComponent* protoSprite = SpriteOf(prototype);
    const int protoId = protoSprite->GetSpriteId();

    GameObject* deferred = GameObject::CloneUniqueDeferred(prototype);
    made.push_back(deferred);
    SpriteComponent* waiting = SpriteOf(deferred);
    {
        auto& queue = GameObjectFactory::DeferredSprites;
        EXPECT_EQ(std::count(queue.begin(), queue.end(), waiting), 1);
    }
    EXPECT_FALSE(Listed(waiting));
    EXPECT_FALSE(waiting->GetMesh().IsBuilt());
    // Its id is no other sprite's: removing by it leaves the prototype listed.
    EXPECT_NE(waiting->GetSpriteId(), protoId);
    GraphicsEngine::RemoveSpriteById(waiting->GetSpriteId());
    EXPECT_TRUE(Listed(protoSprite));

    // Destroyed before the main thread got to it: out of the queue.
    GameObject* doomed = GameObject::CloneUniqueDeferred(prototype);
    SpriteComponent* doomedSprite = SpriteOf(doomed);
    delete doomed;
    {
        auto& queue = GameObjectFactory::DeferredSprites;
        EXPECT_EQ(std::count(queue.begin(), queue.end(), doomedSprite), 0);
    }

    // Set up once its level is complete (the loader clears the deferred flags).
    GameObjectFactory::ProcessDeferredSprites();
    EXPECT_FALSE(waiting->GetMesh().IsBuilt());
    deferred->SetDeferred(false);
    GameObjectFactory::ProcessDeferredSprites();
    EXPECT_TRUE(waiting->GetMesh().IsBuilt());
    EXPECT_EQ(waiting->GetTransform(), TransformOf(deferred));
    // Every mesh draws through the one shared quad: built on the main thread, it names it too.
    EXPECT_NE(waiting->GetMesh().vao, 0u);
    EXPECT_EQ(waiting->GetMesh().vao, protoSprite->GetMesh().vao);
    EXPECT_FALSE(Listed(waiting)) << "listed when its object is set active";
    deferred->SetActive(true);
    EXPECT_TRUE(Listed(waiting));
    // The prototype's mesh survives its deferred clone.
    made.erase(std::find(made.begin(), made.end(), deferred));
    delete deferred;
    EXPECT_NE(protoSprite->GetMesh().vao, 0u);
    EXPECT_EQ(glIsVertexArray(protoSprite->GetMesh().vao), GL_TRUE) << "the quad outlives the sprites";
}

TEST_F(SpriteRegistry, GlWorkAskedForOnALoadingThreadIsDoneOnTheMainThread)
{
    GameObject* object = nullptr;
    unsigned threadProgram = 1;
    unsigned threadTexture = 1;
    int threadWidth = 0;
    Shader threadShader;
    Texture threadTexture2;
    std::thread loader([&]() {
        object = new GameObject("Loaded", "", false);
        object->SetDeferred(true);
        auto* transform = new TransformComponent(object);
        object->AddComponent(transform);
        transform->SetTranslation({0.0f, 0.0f});
        auto* sprite = new SpriteComponent(object);
        object->AddComponent(sprite);
        sprite->SetSpritePath("ArtAssets/Test/Quadrants.png");
        sprite->SetShader("NotAShader");
        object->BuildUpdateList();
        object->InitComponents();
        threadShader = Shader("Source\\Shaders\\Texture.vs", "Source\\Shaders\\LightReceiver.fs");
        threadProgram = threadShader.GetProgram();
        threadTexture2 = Texture("ArtAssets\\Test\\Quadrants.png", true);
        threadTexture = threadTexture2.GetId();
        threadWidth = threadTexture2.GetWidth();
    });
    loader.join();
    made.push_back(object);
    EXPECT_EQ(threadProgram, 0u) << "no program is built off the main thread";
    EXPECT_EQ(threadTexture, 0u) << "no texture is made off the main thread";
    EXPECT_EQ(threadWidth, 64) << "the image is decoded there";

    threadShader.Use();
    EXPECT_NE(threadShader.GetProgram(), 0u);
    EXPECT_EQ(threadShader.GetProgram(), FindShaderProgram("Source\\Shaders\\Texture.vs", "Source\\Shaders\\LightReceiver.fs"));
    Texture::UploadPending();
    EXPECT_NE(threadTexture2.GetId(), 0u);
    EXPECT_EQ(Texture("ArtAssets\\Test\\Quadrants.png", true).GetId(), threadTexture2.GetId());

    object->SetDeferred(false);
    GameObjectFactory::ProcessDeferredSprites();
    object->SetActive(true);
    MakeCamera();
    RenderFrame();
    EXPECT_TRUE(ColourNear(WorldPixel(-26.0f, 26.0f), 255, 0, 0));
    EXPECT_NE(SpriteOf(object)->GetShaderProgram().GetProgram(), 0u);
}

// A whole level's sprites handed over at once are set up a frame's share at a time, oldest first;
// a level switch sets up the rest at once, and sprites of a level still being built wait.
TEST_F(SpriteRegistry, AFrameSetsUpAShareOfTheQueuedSpritesOldestFirst)
{
    GameObjectFactory::FinishDeferredSprites();
    GameObject* prototype = MakeSprite("ArtAssets/Test/Quadrants.png", {}, {1.0f, 1.0f}, 0, "Proto");
    std::vector<GameObject*> level;
    for (int i = 0; i < 2500; ++i)
    {
        level.push_back(GameObject::CloneUniqueDeferred(prototype));
        made.push_back(level.back());
    }
    GameObject* stillLoading = GameObject::CloneUniqueDeferred(prototype);
    made.push_back(stillLoading);
    for (GameObject* object : level)
        GameObjectFactory::SetObjectDeferred(object, false);
    auto setUp = [&] {
        size_t n = 0;
        while (n < level.size() && SpriteOf(level[n])->GetMesh().IsBuilt())
            ++n;
        return n;
    };

    GameObjectFactory::ProcessDeferredSprites();
    const size_t first = setUp();
    EXPECT_GE(first, 1u);
    EXPECT_LT(first, 1001u) << "a frame set up a thousand sprites";
    for (size_t i = first; i < level.size(); ++i)
        ASSERT_FALSE(SpriteOf(level[i])->GetMesh().IsBuilt()) << "sprite " << i << " before older ones";
    {
        // The rest wait in their order.
        auto& queue = GameObjectFactory::DeferredSprites;
        std::vector<Component*> waiting;
        for (size_t i = first; i < level.size(); ++i)
            waiting.push_back(SpriteOf(level[i]));
        waiting.push_back(SpriteOf(stillLoading));
        EXPECT_EQ(std::vector<Component*>(queue.begin(), queue.end()), waiting);
    }

    GameObjectFactory::ProcessDeferredSprites();
    const size_t second = setUp();
    EXPECT_GT(second, first);
    EXPECT_LT(second - first, 1001u);

    GameObjectFactory::FinishDeferredSprites();
    EXPECT_EQ(setUp(), level.size());
    EXPECT_EQ(SpriteOf(level.back())->GetTransform(), TransformOf(level.back()));
    EXPECT_FALSE(SpriteOf(stillLoading)->GetMesh().IsBuilt());
    auto& queue = GameObjectFactory::DeferredSprites;
    EXPECT_EQ(std::vector<Component*>(queue.begin(), queue.end()), std::vector<Component*>{SpriteOf(stillLoading)});
}

// A frame's set-up costs what the sprites it sets up cost, however many wait behind them: a
// preloading world hands over thousands at once, and a frame that read through the whole queue
// to choose its share paid for every waiting sprite.
TEST_F(SpriteRegistry, AFramesSetUpCostsNoMoreBehindALongQueue)
{
    GameObjectFactory::FinishDeferredSprites();
    GameObject* prototype = MakeSprite("ArtAssets/Test/Quadrants.png", {}, {1.0f, 1.0f}, 0, "Proto");
    auto handOver = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            made.push_back(GameObject::CloneUniqueDeferred(prototype));
            GameObjectFactory::SetObjectDeferred(made.back(), false);
        }
    };
    // The fastest of several frames, each setting up its share of the queue (at most a
    // thousand: the shorter queue never runs dry).
    auto fastestFrame = [] {
        auto fastest = std::chrono::steady_clock::duration::max();
        for (int frame = 0; frame < 9; ++frame)
        {
            const auto start = std::chrono::steady_clock::now();
            GameObjectFactory::ProcessDeferredSprites();
            fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
        }
        return std::chrono::duration_cast<std::chrono::microseconds>(fastest).count();
    };

    handOver(10000);
    const auto shortQueue = fastestFrame();
    ASSERT_GT(GameObjectFactory::DeferredSprites.size(), 0u) << "the short queue ran dry";
    GameObjectFactory::FinishDeferredSprites();
    handOver(100000);
    const auto longQueue = fastestFrame();
    EXPECT_LT(static_cast<double>(longQueue), 2.5 * static_cast<double>(shortQueue))
        << "behind 10,000 queued sprites a frame's set-up took " << shortQueue << " us, behind 100,000 " << longQueue
        << " us";
    GameObjectFactory::FinishDeferredSprites();
    EXPECT_TRUE(GameObjectFactory::DeferredSprites.empty());
}
