#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"

class TransformComponent;

// Makes its object visible: an image on the unit quad, placed by the object's transform, tinted,
// showing the rectangle u..v of the image, drawn with a named shader pair in layer order.
//
// A sprite of an object built on a loading thread (deferred) does no GL work there: it waits in
// the factory's deferred-sprite queue until Reinit runs on the main thread.
class SpriteComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<SpriteComponent>() finds it by it.
    static inline const std::string ClassName = "SpriteComponent";
    bool UpdatesWhilePaused() const override { return true; }

    explicit SpriteComponent(GameObject* parent);
    SpriteComponent(Component* prototype, GameObject* parent);
    ~SpriteComponent() override;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    // The first SpriteComponent of an object joins the list when the object is switched on and
    // leaves it when it is switched off or becomes a prototype.
    void OnObjectActiveChanged(bool active) override;
    void OnObjectBecamePrototype() override;
    // A deferred sprite's set-up on the main thread: Reinit.
    void FinishOnMainThread() override { Reinit(); }
    // Builds the mesh from the current path again, on the main thread (deferred sprites, and
    // code that changed the path at run time).
    void Reinit();
    void Draw();
    // Drawn with "light" = 1: the object's light has "Bloom" on.
    bool Glows() const;

    std::string GetSpritePath() const { return spritePath; }
    void SetSpritePath(std::string path) { spritePath = std::move(path); }
    const glm::vec4& GetTint() const { return tint; }
    void SetTint(const glm::vec4& value);
    const std::string& GetShader() const { return shaderName; }
    void SetShader(const std::string& name);
    void SetUV(glm::vec2 min, glm::vec2 max);
    void SetTexture(const Texture& texture);
    void ShowTexturePreview();

    Mesh& GetMesh() { return mesh; }
    Shader& GetShaderProgram() { return shader; }
    TransformComponent* GetTransform() const { return transform; }
    int GetSpriteId() const { return spriteId; }
    void SetSpriteId(int id) { spriteId = id; }
    int GetLayer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    // Renderer bookkeeping, under SpriteListLock.
    bool listed = false;

    std::string spritePath;
    Mesh mesh;
    TransformComponent* transform = nullptr;
    glm::vec2 u{0.0f, 0.0f};
    glm::vec2 v{1.0f, 1.0f};
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    // -1 until the renderer lists the sprite, so that removal by id never hits another sprite.
    int spriteId = -1;
    int layer = 0;
    std::string shaderName = "LightReceiver";
    Shader shader;

    RTTR_ENABLE(Component)

private:
    void BuildMesh();
    void Queue();
    // The mesh's GL objects are this sprite's (a copied mesh names its prototype's).
    bool ownsMesh = false;
    // Waiting in the factory's deferred-sprite queue.
    bool queued = false;
    // Cloned on a loading thread, which gave the mesh its image already (tint and rectangle set,
    // the GL names not yet taken): the main thread's set-up only finishes it.
    bool prepared = false;
};

void RegisterSpriteComponent();
