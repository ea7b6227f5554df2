#pragma once
#include "core/Component.h"

// What the level switch and the portal need of the screen fade's component (a class of the menus
// above them): its fade-out started with a step of alpha per update, and whether it has finished
// (neither raising nor lowering its alpha). Found with FindComponentAs<ScreenFade>.
class ScreenFade
{
public:
    virtual ~ScreenFade() = default;
    virtual void StartFadeOut(float step) = 0;
    virtual bool IsIdle() const = 0;
};
