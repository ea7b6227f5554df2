#pragma once
#include <string>

#include "core/Component.h"
#include "graphics/Texture.h"

class MenuComponent;
class SimpleAnimationComponent;
class SoundComponent;
class SpriteComponent;

// Animates a button while the cursor rests on it: entering the box starts the hover loop (frames
// 1 to 28 of the sheet) and plays "MyHoverSFX"; at rest the sheet shows its frame 29.
class HoverComponent : public Component
{
public:
    static inline const std::string ClassName = "HoverComponent";
    explicit HoverComponent(GameObject* parent);
    HoverComponent(Component* prototype, GameObject* parent);
    ~HoverComponent() override = default;

    void Update(float dt) override;
    void Init() override;
    void AddDependencies() override;

    const std::string& GetHoverImage() const { return hoverPath; }
    // Keeps the path and a copy of the image's texture record (loaded through the cache).
    void SetHoverImage(const std::string& path);

    RTTR_ENABLE(Component)

private:
    std::string hoverPath;
    Texture hoverImage;
    SpriteComponent* sprite = nullptr;
    MenuComponent* menu = nullptr;
    SimpleAnimationComponent* animation = nullptr;
    SoundComponent* sound = nullptr;
    bool wasHovered = false;
};

void RegisterHoverComponent();
