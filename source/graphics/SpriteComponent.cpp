#include "graphics/SpriteComponent.h"

#include "core/GameObject.h"
#include "core/GameObjectFactory.h"
#include "core/TransformComponent.h"
#include "graphics/GraphicsEngine.h"
#include "graphics/LightSourceComponent.h"
#include "graphics/MainThread.h"
#include "graphics/AnimationComponent.h"
#include "graphics/SimpleAnimationComponent.h"

namespace
{
const char* const NoTexturePath = "ArtAssets/UI_LevelEditor/UI_noTexture.png";

// The "Bloom" flag of the object's light.

bool LightBloom(GameObject* parent)
{
    auto* light = parent ? parent->Get<LightSourceComponent>() : nullptr;
    return light && light->bloom;
}
}

SpriteComponent::SpriteComponent(GameObject* parent) : Component(parent, ClassName)
{
    SetUV(glm::vec2(0.0f, 0.0f), glm::vec2(1.0f, 1.0f));
    shader = Shader("Source\\Shaders\\LightReceiver.vs", "Source\\Shaders\\LightReceiver.fs");
    if (parent && parent->IsDeferred())
    {
        Queue();
        return;
    }
    mesh = Mesh(NoTexturePath);
    ownsMesh = true;
    GraphicsEngine::AddSpriteComponent(this);
}

SpriteComponent::SpriteComponent(Component* prototypeComponent, GameObject* parent)
    : Component(parent, ClassName)
{
    auto* prototype = static_cast<SpriteComponent*>(prototypeComponent);
    Component::operator=(*prototype);
    spritePath = prototype->spritePath;
    // The prototype's mesh is not copied: both branches below give this sprite a mesh of its own.
    transform = prototype->transform;
    u = prototype->u;
    v = prototype->v;
    tint = prototype->tint;
    layer = prototype->layer;
    shaderName = prototype->shaderName;
    shader = prototype->shader;
    // The copied id is the prototype's: it is not this sprite's until it gets listed.
    ownsMesh = false;
    spriteId = -1;
    if (parent && parent->IsDeferred())
    {
        // Nothing of the prototype's GL objects or transform is drawn through this sprite.
        mesh = Mesh();
        mesh.SetColor(tint);
        mesh.SetUVRect(u, v);
        transform = nullptr;
        // The image is read here, on the loading thread, into the texture cache and given to the
        // mesh: the main thread's set-up then neither decodes it nor looks it up in the middle of
        // a frame, and its upload is spread over the frames (Texture::UploadPending) or made at
        // its first draw, whichever comes first.
        if (!spritePath.empty())
        {
            mesh.SetTexture(Texture(spritePath, true));
            prepared = true;
        }
        Queue();
        return;
    }
    mesh = Mesh(NoTexturePath);
    mesh.SetColor(tint);
    mesh.SetUVRect(u, v);
    ownsMesh = true;
    GraphicsEngine::AddSpriteComponent(this);
}

SpriteComponent::~SpriteComponent()
{
    if (queued)
        GameObjectFactory::ForgetDeferredSprite(this);
    GraphicsEngine::RemoveSpriteComponent(this);
    if (ownsMesh)
        mesh.DeleteBuffers();
}

void SpriteComponent::Queue()
{
    queued = true;
    GameObjectFactory::QueueDeferredSprite(this);
}

void SpriteComponent::OnObjectActiveChanged(bool active)
{
    if (IsFirstOfItsClass())
        active ? GraphicsEngine::AddSprite(parent) : GraphicsEngine::RemoveSprite(parent);
}

void SpriteComponent::OnObjectBecamePrototype()
{
    if (IsFirstOfItsClass())
        GraphicsEngine::RemoveSprite(parent);
}

void SpriteComponent::AddDependencies()
{
    AddDependency(TransformComponent::ClassName);
}

void SpriteComponent::BuildMesh()
{
    // The mesh being replaced is freed when it is this sprite's own (not a copied one).
    if (ownsMesh)
        mesh.DeleteBuffers();
    mesh = Mesh(spritePath);
    ownsMesh = true;
    mesh.SetUVRect(u, v);
    mesh.SetColor(tint);
}

void SpriteComponent::Init()
{
    if (parent && parent->IsDeferred())
        return;
    BuildMesh();
    if (parent)
    {
        if (Component* animation = parent->GetComponent(AnimationComponent::ClassName))
            animation->Init();
    }
    transform = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName));
}

void SpriteComponent::Reinit()
{
    queued = false;
    if (prepared && mesh.GetTexture().GetPath() == spritePath)
    {
        // The mesh the loading thread prepared is the one BuildMesh makes, and the object's
        // animations set their frames on it when the clone was initialised there: it is only
        // finished, which keeps the set-up of a preloaded level's sprites short enough for the
        // frame that takes a whole level's worth of them.
        prepared = false;
        mesh.Finish();
        ownsMesh = true;
        if (MainThread::CanUseGL())
            shader.Resolve();
        transform = parent ? parent->Get<TransformComponent>() : nullptr;
        return;
    }
    prepared = false;
    BuildMesh();
    if (MainThread::CanUseGL())
        shader.Resolve();
    if (parent)
    {
        if (Component* animation = parent->GetComponent(AnimationComponent::ClassName))
            animation->Init();
        if (Component* simple = parent->GetComponent(SimpleAnimationComponent::ClassName))
            simple->Init();
        transform = parent->Get<TransformComponent>();
    }
}

void SpriteComponent::Update(float dt)
{
    if (auto* t = static_cast<TransformComponent*>(GetDependency(TransformComponent::ClassName)))
        layer = t->GetZ();
}

void SpriteComponent::Draw()
{
    // Not set up yet (before Init, or a deferred sprite before Reinit), or no transform: skip.
    if (!transform || !mesh.IsBuilt())
        return;
    shader.Use();
    shader.SetMat4("model", transform->GetModelMatrix());
    mesh.Draw(Glows());
}

bool SpriteComponent::Glows() const
{
    return LightBloom(parent);
}

void SpriteComponent::SetTint(const glm::vec4& value)
{
    tint = value;
    mesh.SetColor(value);
}

void SpriteComponent::SetShader(const std::string& name)
{
    shaderName = name;
    shader = Shader("Source\\Shaders\\" + name + ".vs", "Source\\Shaders\\" + name + ".fs");
}

void SpriteComponent::SetUV(glm::vec2 min, glm::vec2 max)
{
    u = min;
    v = max;
    mesh.SetUVRect(min, max);
}

void SpriteComponent::SetTexture(const Texture& texture)
{
    mesh.SetTexture(texture);
}

void SpriteComponent::ShowTexturePreview()
{
    mesh.GetTexture().ShowPreview();
}

void RegisterSpriteComponent()
{
    using namespace rttr;
    ComponentClass<SpriteComponent>(SpriteComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Current Sprite Path", &SpriteComponent::GetSpritePath, &SpriteComponent::SetSpritePath)
        .property("u", &SpriteComponent::u)
        .property("v", &SpriteComponent::v)
        .property("Tint", &SpriteComponent::GetTint, &SpriteComponent::SetTint)
        .property("Shader", &SpriteComponent::GetShader, &SpriteComponent::SetShader)
        .method("Init", &SpriteComponent::Init);
}
