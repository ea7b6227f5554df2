/*
 * Computes a circle's outline as 64 points and draws them as a closed loop. The constructor hands
 * the circle to FileDebugShape with the shared list and its lock, and the destructor takes it off
 * that list, so DrawAll never meets a destroyed circle.
 */
#include "graphics/DebugCircle.h"

#include <cmath>

#include <glad/gl.h>

#include "core/EngineGlobals.h"
#include "core/Locks.h"
#include "graphics/DebugDraw.h"
#include "graphics/MainThread.h"

std::mutex DebugCircleLock;

std::vector<DebugCircle*> DebugCircleList;

DebugCircle::DebugCircle()
{
    FileDebugShape(this, shader, "Source\\Shaders\\FragmentCircle.fs", DebugCircleLock, DebugCircleList);
}

DebugCircle::~DebugCircle()
{
    DebugDraw::RemoveCircle(this);
}

void DebugCircle::SetCircle(float x, float y, float r)
{
    // A full turn divided by 64. After 16 steps theta is a quarter turn, so a unit circle at the
    // origin has its point with k at 15 at about (0, 1).
    const float step = 0.09817477f;
    float theta = 0.0f;
    for (int k = 0; k < PointCount; ++k)
    {
        theta += step;
        points[k * 3 + 0] = x + r * std::cos(theta);
        points[k * 3 + 1] = y + r * std::sin(theta);
    }
}

void DebugCircle::Draw()
{
    if (!DebugDrawOn)
        return;
    VORINE_GL_OR_RETURN();
    buffer.PrepareDraw(shader, points, sizeof points);
    glDrawArrays(GL_LINE_LOOP, 0, PointCount);
}
