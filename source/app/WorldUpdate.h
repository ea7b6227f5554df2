#pragma once
#include "core/GameObjectFactory.h"

// The factory's place in the frame, with the game's own passes: every world object but "Fade",
// then the fade (so that a switch requested in this frame starts its fade-out at once), the
// editor's "LevelEditorSelector" while the editor is on top, and while the game is paused the
// pause-menu objects and the cursor with the real frame time.
class WorldUpdate : public GameObjectFactory
{
public:
    void Update(float dt) override;
};
