#include "graphics/DebugLines.h"

#include <glad/gl.h>

#include "core/EngineGlobals.h"
#include "core/Locks.h"
#include "graphics/Camera.h"
#include "graphics/DebugDraw.h"
#include "graphics/MainThread.h"

std::vector<DebugLines*> DebugLineList;

namespace
{
glm::mat4 DebugProjection()
{
    glm::mat4 projection(1.0f);
    projection[0][0] = 1.0f / (ScreenWidth * 0.5f);
    projection[1][1] = 1.0f / (ScreenHeight * 0.5f);
    return projection;
}
}

DebugLines::DebugLines()
{
    {
        SpinLockGuard guard(DebugLineLock);
        shader = Shader("Source\\Shaders\\VertexShaderDefault.vs", "Source\\Shaders\\FragmentShaderDefault.fs");
    }
    if (MainThread::CanUseGL())
        CreateBuffers();
    SpinLockGuard guard(DebugLineLock);
    DebugLineList.push_back(this);
}

DebugLines::~DebugLines()
{
    DebugDraw::RemoveLines(this);
    if (vao == 0)
        return;
    unsigned a = vao, b = vbo;
    MainThread::Run([a, b]() {
        glDeleteBuffers(1, &b);
        glDeleteVertexArrays(1, &a);
    });
}

void DebugLines::CreateBuffers()
{
    VORINE_GL_OR_RETURN();
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glPointSize(5.0f);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3.0f);
}

void DebugLines::AddLineCoords(float x1, float y1, float x2, float y2)
{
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
    p[0] = a.x, p[1] = a.y, p[2] = 1.0f, p[3] = b.x, p[4] = b.y, p[5] = 1.0f;
    count += 6;
}

void DebugLines::Draw(bool withPoints)
{
    if (!DebugDrawOn)
        return;
    VORINE_GL_OR_RETURN();
    if (vao == 0)
        CreateBuffers();
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    shader.Use();
    shader.SetMat4("projection", DebugProjection());
    shader.SetMat4("view", Camera::GetViewMatrix());
    glBindVertexArray(vao);
    glDrawArrays(GL_LINES, 0, count / 3);
    if (withPoints)
        glDrawArrays(GL_POINTS, 0, count / 3);
}
