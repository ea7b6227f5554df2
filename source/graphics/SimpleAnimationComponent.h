#pragma once
#include <mutex>
#include <string>

#include "core/Component.h"

// Guards the set-up of a simple animation on its sprite's mesh; taken with SpinLockGuard
// (core/Locks.h).
extern std::mutex SimpleAnimationLock;

class SpriteComponent;

// A grid sprite-sheet animation on the object's sprite: rows x columns equal cells, frames
// numbered from 1 left to right, top row first. With "View Single Frame" it shows the frame
// chosen from outside (icon strips).
class SimpleAnimationComponent : public Component
{
public:
    // The class name it is registered and stored under; GameObject::Get<SimpleAnimationComponent>() finds it by it.
    static inline const std::string ClassName = "SimpleAnimationComponent";

    explicit SimpleAnimationComponent(GameObject* parent);
    SimpleAnimationComponent(Component* prototype, GameObject* parent);
    ~SimpleAnimationComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;
    void SelectFrame();

    void SetCurrentFrame(int value);
    int GetCurrentFrame() const { return currentFrame; }
    void ClearFinished() { finished = false; }
    bool IsFinished() const { return finished; }
    void SetSpriteSheetPath(std::string path);
    int GetRows() const { return rows; }
    void SetRows(int value);
    int GetColumns() const { return columns; }
    void SetColumns(int value);
    int GetFrameCount() const { return frameCount; }
    void SetFrameCount(int value) { frameCount = value; }
    float GetFramesPerSecond() const { return framesPerSecond; }
    void SetFramesPerSecond(float value) { framesPerSecond = value; }
    bool GetLooping() const { return looping; }
    void SetLooping(bool value) { looping = value; }
    bool GetSingleFrame() const { return singleFrame; }
    void SetSingleFrame(bool value) { singleFrame = value; }

    bool singleFrame = false;
    bool finished = false;
    bool looping = false;
    bool frameRequested = false;
    int frameCount = 0;
    int rows = 0;
    int columns = 0;
    int currentFrame = 0;
    float timer = 0.0f;
    float framesPerSecond = 30.0f;
    std::string sheetPath;
    SpriteComponent* sprite = nullptr;

    RTTR_ENABLE(Component)
};

void RegisterSimpleAnimationComponent();
