/*
 * Detects a level change by comparing serials, with 0 standing for no level.
 */
#include "ui/LevelWatch.h"

#include "levels/Level.h"
#include "levels/LevelManager.h"

bool LevelWatch::Changed()
{
    Level* level = GetCurrentLevel();
    const unsigned now = level ? level->GetSerial() : 0;
    if (now == seen)
        return false;
    seen = now;
    return true;
}
