#pragma once
#include <string>

#include "core/Component.h"

// A timed full-screen image: its sprite fades in, stays, fades out, and then "Next Level" is
// requested. A skippable screen goes to "Menu Level" on Enter, Space, Escape or a mouse press.
class LogoScreenComponent : public Component
{
public:
    static inline const std::string ClassName = "LogoScreenComponent";
    explicit LogoScreenComponent(GameObject* parent);
    LogoScreenComponent(Component* prototype, GameObject* parent);
    ~LogoScreenComponent() override = default;

    void Update(float dt) override;
    void AddDependencies() override;

    float GetFadeInDuration() const { return fadeIn; }
    void SetFadeInDuration(float value) { fadeIn = value; }
    float GetNormalDuration() const { return normal; }
    void SetNormalDuration(float value) { normal = value; }
    float GetFadeOutDuration() const { return fadeOut; }
    void SetFadeOutDuration(float value) { fadeOut = value; }
    const std::string& GetMenuLevel() const { return menuLevel; }
    void SetMenuLevel(const std::string& value) { menuLevel = value; }
    const std::string& GetNextLevel() const { return nextLevel; }
    void SetNextLevel(const std::string& value) { nextLevel = value; }
    bool GetSkippable() const { return skippable; }
    void SetSkippable(bool value) { skippable = value; }
    float GetTimer() const { return timer; }

    RTTR_ENABLE(Component)

private:
    float fadeIn = 0.0f;
    float normal = 0.0f;
    float fadeOut = 0.0f;
    std::string menuLevel;
    std::string nextLevel;
    bool skippable = false;
    float timer = 0.0f;
};

void RegisterLogoScreenComponent();
