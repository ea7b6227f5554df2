/*
 * Turns a sprite sheet and its atlas into frames on a sprite. The sheet path leads LoadSheet to
 * the texture, the atlas and lastIndex; StepAnimation then gathers time and, when a frame is due,
 * writes that region's UV corners into the sprite's mesh. The sprite pointer is found by Init, so
 * stepping before that shows nothing. Both the copy constructor and Init offer the animation to
 * the object's manager, which lists it once.
 */
#include "graphics/AnimationComponent.h"

#include "core/GameObject.h"
#include "core/Locks.h"
#include "graphics/AnimationManagerComponent.h"
#include "graphics/SpriteComponent.h"
#include "graphics/TextureAtlas.h"

std::mutex AnimationLock;

std::string AtlasPathFor(const std::string& sheetPath)
{
    std::string path = sheetPath;
    size_t at = path.find(".png");
    if (at != std::string::npos)
        path.replace(at, 7, ".atlas");
    return path;
}

AnimationComponent::AnimationComponent(GameObject* parent) : Component(parent, ClassName) {}

AnimationComponent::AnimationComponent(Component* prototypeComponent, GameObject* parent)
    : Component(parent, ClassName)
{
    auto* prototype = static_cast<AnimationComponent*>(prototypeComponent);
    Component::operator=(*prototype);
    flip = prototype->flip;
    playing = prototype->playing;
    looping = prototype->looping;
    finished = prototype->finished;
    sheetPath = prototype->sheetPath;
    atlasPath = prototype->atlasPath;
    atlas = prototype->atlas;
    lastIndex = prototype->lastIndex;
    currentFrame = prototype->currentFrame;
    framesPerSecond = prototype->framesPerSecond;
    sheet = prototype->sheet;
    scale = prototype->scale;
    timer = prototype->timer;
    speedModifier = prototype->speedModifier;
    // Joining comes last because the manager may start this animation at once, by name, and
    // copying the playing flag afterwards would undo that. The sprite is not copied; it stays null
    // until Init finds the new object's own.
    if (parent)
    {
        if (auto* manager = parent->Get<AnimationManagerComponent>())
            manager->AddAnimation(this);
    }
}

void AnimationComponent::AddDependencies()
{
    AddDependency(SpriteComponent::ClassName);
    AddDependency(AnimationManagerComponent::ClassName);
}

void AnimationComponent::LoadSheet()
{
    atlasPath = AtlasPathFor(sheetPath);
    sheet = Texture(sheetPath, true);
    atlas = FindOrReadAtlas(atlasPath);
    // Without an atlas lastIndex keeps its former value, and StepAnimation shows no frame.
    if (atlas)
        lastIndex = atlas->lastIndex;
}

void AnimationComponent::Init()
{
    SpinLockGuard guard(AnimationLock);
    sprite = parent ? parent->Get<SpriteComponent>() : nullptr;
    // An object without a sprite neither loads the sheet nor joins the manager here.
    if (sprite)
    {
        if (!sheetPath.empty())
            LoadSheet();
        if (auto* manager =
                dynamic_cast<AnimationManagerComponent*>(GetDependency(AnimationManagerComponent::ClassName)))
            manager->AddAnimation(this);
    }
    currentFrame = 0;
}

void AnimationComponent::LoadAnimationFile(std::string path)
{
    if (path.empty())
        return;
    sheetPath = std::move(path);
    LoadSheet();
    currentFrame = 0;
}

void AnimationComponent::StepAnimation(float dt)
{
    if (!playing)
        return;
    const int last = lastIndex;
    const int c = currentFrame;
    if (c < last)
        finished = false;
    // Tested before the timer, so a one-shot ends on the first step after its frame reaches last.
    // With last at 4 it shows frames 0 to 3, and the next call sets finished.
    if (!looping && c >= last)
    {
        playing = false;
        finished = true;
        return;
    }
    if (c > last)
        currentFrame = 0;
    timer += dt;
    // A modifier of 0 means normal speed: 30 frames per second gives a rate of 30, and a modifier
    // of 2 gives 60, a frame each 1/60 second.
    const float rate = framesPerSecond * (speedModifier == 0.0f ? 1.0f : speedModifier);
    // Written as a negation so that zero, negative and NaN rates all stop here, before the
    // division.
    if (!(rate > 0.0f) || timer < 1.0f / rate)
        return;
    // Reset to zero, not reduced by the frame time: a long dt advances one frame at most and the
    // surplus is dropped.
    timer = 0.0f;
    if (!atlas || !sprite)
        return;
    sprite->SetTexture(sheet);
    const int r = currentFrame;
    // SetCurrentFrame takes any number, so the index is checked before it reaches the corner list;
    // zero image sizes would divide by zero below.
    if (r >= 0 && r < atlas->RegionCount() && atlas->imageWidth != 0 && atlas->imageHeight != 0)
    {
        // Each region takes two entries in corners: region 3 has its top left and top right in
        // entry 6 and its bottom left in entry 7.
        const glm::ivec2 topLeft = atlas->corners[2 * static_cast<size_t>(r)].first;
        const glm::ivec2 topRight = atlas->corners[2 * static_cast<size_t>(r)].second;
        const glm::ivec2 bottomLeft = atlas->corners[2 * static_cast<size_t>(r) + 1].first;
        const float W = static_cast<float>(atlas->imageWidth);
        const float H = static_cast<float>(atlas->imageHeight);
        const float left = topLeft.x / W;
        const float right = topRight.x / W;
        // Atlas y counts down from the top edge and the texture's v counts up, hence the
        // subtraction: y 64 in an image 256 high gives 0.75.
        const float top = (H - topLeft.y) / H;
        const float bottom = (H - bottomLeft.y) / H;
        Mesh& mesh = sprite->GetMesh();
        if (!flip)
            mesh.SetUVCorners({left, top}, {right, top}, {left, bottom}, {right, bottom});
        else
            mesh.SetUVCorners({right, top}, {left, top}, {right, bottom}, {left, bottom});
    }
    currentFrame += 1;
    if (currentFrame >= last && looping)
        currentFrame = 0;
}

void RegisterAnimationComponent()
{
    using namespace rttr;
    ComponentClass<AnimationComponent>(AnimationComponent::ClassName)
        .constructor<GameObject*>()(policy::ctor::as_raw_ptr)
        .constructor<Component*, GameObject*>()(policy::ctor::as_raw_ptr)
        .property("Animation Filepath", &AnimationComponent::GetAnimationFilepath, &AnimationComponent::LoadAnimationFile)
        .property("CurrentFrame", &AnimationComponent::GetCurrentFrame, &AnimationComponent::SetCurrentFrame)
        .property("Frames Per Second", &AnimationComponent::GetFramesPerSecond, &AnimationComponent::SetFramesPerSecond)
        .property("scale", &AnimationComponent::GetScale, &AnimationComponent::SetScale)
        .property("Speed Modifier", &AnimationComponent::GetSpeedModifier, &AnimationComponent::SetSpeedModifier)
        .property("Flip?", &AnimationComponent::GetFlip, &AnimationComponent::SetFlip)
        .property("is Looping", &AnimationComponent::GetLooping, &AnimationComponent::SetLooping);
}
