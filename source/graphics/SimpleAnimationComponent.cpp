/*
 * Plays a sprite sheet by moving the texture rectangle of the object's sprite mesh from cell to
 * cell. Init finds the sprite; after that Update adds up time and calls SelectFrame when a frame
 * is due or was requested. SelectFrame shows currentFrame and then advances it, so outside
 * single-frame mode currentFrame names the frame to show next, not the visible one.
 */
#include "graphics/SimpleAnimationComponent.h"

#include "core/GameObject.h"
#include "core/Locks.h"
#include "graphics/SpriteComponent.h"

std::mutex SimpleAnimationLock;

SimpleAnimationComponent::SimpleAnimationComponent(GameObject* parent) : Component(parent, ClassName)
{
}

SimpleAnimationComponent::SimpleAnimationComponent(Component* prototypeComponent, GameObject* parent)
    : Component(parent, ClassName)
{
    auto* prototype = static_cast<SimpleAnimationComponent*>(prototypeComponent);
    Component::operator=(*prototype);
    singleFrame = prototype->singleFrame;
    finished = prototype->finished;
    looping = prototype->looping;
    frameRequested = prototype->frameRequested;
    frameCount = prototype->frameCount;
    rows = prototype->rows;
    columns = prototype->columns;
    currentFrame = prototype->currentFrame;
    timer = prototype->timer;
    framesPerSecond = prototype->framesPerSecond;
    // The sprite pointer is not taken from the prototype, whose sprite belongs to another object.
    // Init looks up this object's own, and until then SelectFrame does nothing.
    sheetPath = prototype->sheetPath;
}

void SimpleAnimationComponent::AddDependencies()
{
    AddDependency(SpriteComponent::ClassName);
}

void SimpleAnimationComponent::Init()
{
    sprite = parent ? parent->Get<SpriteComponent>() : nullptr;
    if (!sprite)
        return;
    SpinLockGuard guard(SimpleAnimationLock);
    sheetPath = sprite->GetSpritePath();
    // A sheet without rows or columns shows the whole image.
    if (rows < 1 || columns < 1)
        sprite->GetMesh().SetUVRect({0.0f, 0.0f}, {1.0f, 1.0f});
    else
        sprite->GetMesh().SetFrame(static_cast<float>(columns), static_cast<float>(rows), 0.0f, 0.0f);
    SelectFrame();
}

void SimpleAnimationComponent::SelectFrame()
{
    // An out-of-range frame, such as the initial 0, leaves the picture and the timer untouched, so
    // Update tries again on its next call.
    if (!sprite || rows < 1 || columns < 1 || currentFrame < 1 || currentFrame > rows * columns)
        return;
    // Frames count from the top row but SetFrame counts rows from the bottom, so the row is
    // flipped. With 4 columns and 2 rows, frame 6 is cell 5: r = 1, c = 1, and the row passed is 2
    // - 1 - 1 = 0.
    const int cell = currentFrame - 1;
    const int r = cell / columns;
    const int c = cell % columns;
    sprite->GetMesh().SetFrame(static_cast<float>(columns), static_cast<float>(rows), static_cast<float>(c),
                               static_cast<float>(rows - r - 1));
    if (!singleFrame)
        currentFrame += 1;
    // frameCount may be smaller than the grid. With 6 frames in a 4 by 2 sheet, showing frame 6
    // moves currentFrame to 7, which wraps to 1 or sets finished; the latter takes effect at the
    // next Update.
    if (currentFrame > frameCount)
    {
        if (looping)
            currentFrame = 1;
        else
            finished = true;
    }
    timer = 0.0f;
}

void SimpleAnimationComponent::Update(float dt)
{
    timer += dt;
    // A request is served whatever the timer says, and before the finished check.
    if (frameRequested)
    {
        SelectFrame();
        frameRequested = false;
    }
    if (finished)
    {
        // A finished animation shrinks the rectangle to a tiny corner of the sheet, so no frame is
        // visible. This repeats on each Update until ClearFinished.
        if (sprite)
            sprite->SetUV({0.0f, 0.0f}, {0.001f, 0.001f});
        return;
    }
    // At 30 frames per second the step is about 0.033 s: with dt = 0.02 every second Update
    // advances. SelectFrame resets the timer to 0, so the excess is dropped and a long dt still
    // advances one frame. The rate check also guards the division.
    if (frameCount != 0 && framesPerSecond > 0.0f && timer >= 1.0f / framesPerSecond)
        SelectFrame();
}

void SimpleAnimationComponent::SetCurrentFrame(int value)
{
    currentFrame = value;
    frameRequested = true;
}

void SimpleAnimationComponent::SetSpriteSheetPath(std::string path)
{
    if (path.empty())
        return;
    // Only the stored path changes here, not the sprite's image; Init overwrites it with the
    // sprite's own path.
    sheetPath = std::move(path);
    currentFrame = 1;
}

void SimpleAnimationComponent::SetRows(int value)
{
    rows = value;
    // The old frame number may lie outside the new grid, so counting restarts. A wanted frame must
    // be set after the rows and columns.
    currentFrame = 1;
}

void SimpleAnimationComponent::SetColumns(int value)
{
    columns = value;
    currentFrame = 1;
}

void RegisterSimpleAnimationComponent()
{
    using namespace rttr;
    // Values written through these properties pass through the setters, so writing "Current Frame"
    // also requests that frame for the next Update.
    ComponentClass<SimpleAnimationComponent>(SimpleAnimationComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Frames Per Second", &SimpleAnimationComponent::GetFramesPerSecond,
                  &SimpleAnimationComponent::SetFramesPerSecond)
        .property("Number of Rows", &SimpleAnimationComponent::GetRows, &SimpleAnimationComponent::SetRows)
        .property("Number of Column", &SimpleAnimationComponent::GetColumns, &SimpleAnimationComponent::SetColumns)
        .property("Number of Frames", &SimpleAnimationComponent::GetFrameCount, &SimpleAnimationComponent::SetFrameCount)
        .property("Current Frame", &SimpleAnimationComponent::GetCurrentFrame, &SimpleAnimationComponent::SetCurrentFrame)
        .property("is Looping?", &SimpleAnimationComponent::GetLooping, &SimpleAnimationComponent::SetLooping)
        .property("View Single Frame", &SimpleAnimationComponent::GetSingleFrame, &SimpleAnimationComponent::SetSingleFrame)
        .method("ClearFinished", &SimpleAnimationComponent::ClearFinished);
}
