/*
 * Gathers line segments as floats in a fixed buffer and draws them in one call. Draw leaves count
 * alone, so the same lines come back on the next call unless something else resets it.
 */
#include "graphics/DebugLines.h"

#include <glad/gl.h>

#include "core/EngineGlobals.h"
#include "core/Locks.h"
#include "graphics/DebugDraw.h"
#include "graphics/MainThread.h"

std::mutex DebugLineLock;

std::vector<DebugLines*> DebugLineList;

DebugLines::DebugLines()
{
    FileDebugShape(this, shader, "Source\\Shaders\\FragmentShaderDefault.fs", DebugLineLock, DebugLineList);
}

DebugLines::~DebugLines()
{
    DebugDraw::RemoveLines(this);
}

void DebugLines::AddLineCoords(float x1, float y1, float x2, float y2)
{
    // count is in floats, six to a line; a line that no longer fits whole is dropped silently.
    if (count + 6 > capacity)
        return;
    float* p = points + count;
    p[0] = x1, p[1] = y1, p[2] = 0.0f, p[3] = x2, p[4] = y2, p[5] = 0.0f;
    count += 6;
}

void DebugLines::AddLine(glm::vec2 a, glm::vec2 b)
{
    if (count + 6 > capacity)
        return;
    float* p = points + count;
    // Unlike AddLineCoords, this puts both ends at z 1, not 0.
    p[0] = a.x, p[1] = a.y, p[2] = 1.0f, p[3] = b.x, p[4] = b.y, p[5] = 1.0f;
    count += 6;
}

void DebugLines::Draw(bool withPoints)
{
    if (!DebugDrawOn)
        return;
    VORINE_GL_OR_RETURN();
    buffer.PrepareDraw(shader, points, sizeof points);
    // Three floats make a vertex: two lines are 12 floats, so 4 vertices.
    glDrawArrays(GL_LINES, 0, count / 3);
    if (withPoints)
        glDrawArrays(GL_POINTS, 0, count / 3);
}
