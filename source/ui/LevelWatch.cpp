#include "ui/LevelWatch.h"

#include "core/Level.h"
#include "core/LevelManager.h"

bool LevelWatch::Changed()
{
    Level* level = GetCurrentLevel();
    const unsigned now = level ? level->GetSerial() : 0;
    if (now == seen)
        return false;
    seen = now;
    return true;
}
