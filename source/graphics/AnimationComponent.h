#pragma once
#include <mutex>
#include <string>

#include <glm/glm.hpp>

#include "core/Component.h"
#include "graphics/Texture.h"

// Guards the set-up of an animation (its sheet, its manager's list); taken with SpinLockGuard
// (core/Locks.h).
extern std::mutex AnimationLock;

class SpriteComponent;
struct TextureAtlas;

// One animation of its object: a row of regions of a sprite sheet listed in the sheet's
// ".atlas" file, shown on the object's sprite. The object's AnimationManagerComponent picks the
// current animation and steps it.
class AnimationComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<AnimationComponent>() finds it by it.
    static inline const std::string ClassName = "AnimationComponent";

    explicit AnimationComponent(GameObject* parent);
    AnimationComponent(Component* prototype, GameObject* parent);
    ~AnimationComponent() override = default;

    void Init() override;
    void AddDependencies() override;
    void StepAnimation(float dt);
    void LoadAnimationFile(std::string path);

    std::string GetAnimationFilepath() const { return sheetPath; }
    int GetCurrentFrame() const { return currentFrame; }
    void SetCurrentFrame(int value) { currentFrame = value; }
    float GetFramesPerSecond() const { return framesPerSecond; }
    void SetFramesPerSecond(float value) { framesPerSecond = value; }
    const glm::vec2& GetScale() const { return scale; }
    void SetScale(const glm::vec2& value) { scale = value; }
    float GetSpeedModifier() const { return speedModifier; }
    void SetSpeedModifier(float value) { speedModifier = value; }
    bool GetFlip() const { return flip; }
    void SetFlip(bool value) { flip = value; }
    bool GetLooping() const { return looping; }
    void SetLooping(bool value) { looping = value; }
    bool IsPlaying() const { return playing; }
    void SetPlaying(bool value) { playing = value; }
    bool IsFinished() const { return finished; }
    bool ToggleFlip() { return flip = !flip; }
    TextureAtlas* GetAtlas() const { return atlas; }
    const std::string& GetAtlasPath() const { return atlasPath; }

    bool flip = false;
    bool playing = false;
    bool looping = true;
    bool finished = false;
    std::string sheetPath;
    std::string atlasPath;
    TextureAtlas* atlas = nullptr;
    int lastIndex = 0;
    int currentFrame = 0;
    float framesPerSecond = 30.0f;
    Texture sheet;
    SpriteComponent* sprite = nullptr;
    glm::vec2 scale{0.0f, 0.0f};
    float timer = 0.0f;
    float speedModifier = 0.0f;

    RTTR_ENABLE(Component)

private:
    void LoadSheet();
};

// The sheet path with its first ".png" turned into ".atlas" (the path itself when it has none).
std::string AtlasPathFor(const std::string& sheetPath);

void RegisterAnimationComponent();
