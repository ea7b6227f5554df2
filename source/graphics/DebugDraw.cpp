/*
 * Draws the listed circles and then the listed lines, and takes shapes off those lists when they
 * are destroyed. Each list has its own lock, held for the whole walk.
 */
#include "graphics/DebugDraw.h"

#include <algorithm>

#include "core/Locks.h"
#include "graphics/DebugCircle.h"
#include "graphics/DebugLines.h"

bool DebugDrawOn = false;

DebugDraw::DebugDraw()
{
    DebugDrawOn = false;
}

void DebugDraw::RemoveLines(DebugLines* lines)
{
    SpinLockGuard guard(DebugLineLock);
    DebugLineList.erase(std::remove(DebugLineList.begin(), DebugLineList.end(), lines), DebugLineList.end());
}

void DebugDraw::RemoveCircle(DebugCircle* circle)
{
    SpinLockGuard guard(DebugCircleLock);
    DebugCircleList.erase(std::remove(DebugCircleList.begin(), DebugCircleList.end(), circle), DebugCircleList.end());
}

void DebugDraw::DrawAll()
{
    if (!DebugDrawOn)
        return;
    {
        // Must not be held while a circle is created or destroyed inside the loop, since both need
        // this lock. The block releases it before the line lock is taken, so the two are never
        // held together here.
        SpinLockGuard guard(DebugCircleLock);
        for (DebugCircle* circle : DebugCircleList)
            circle->Draw();
    }
    SpinLockGuard guard(DebugLineLock);
    for (DebugLines* lines : DebugLineList)
        lines->Draw(true);
}
