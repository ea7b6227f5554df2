#include "graphics/DebugCircle.h"

#include <cmath>

#include <glad/gl.h>

#include "core/EngineGlobals.h"
#include "core/Locks.h"
#include "graphics/Camera.h"
#include "graphics/DebugDraw.h"
#include "graphics/MainThread.h"

std::vector<DebugCircle*> DebugCircleList;

DebugCircle::DebugCircle()
{
    {
        SpinLockGuard guard(DebugCircleLock);
        shader = Shader("Source\\Shaders\\VertexShaderDefault.vs", "Source\\Shaders\\FragmentCircle.fs");
    }
    if (MainThread::CanUseGL())
        CreateBuffers();
    SpinLockGuard guard(DebugCircleLock);
    DebugCircleList.push_back(this);
}

DebugCircle::~DebugCircle()
{
    DebugDraw::RemoveCircle(this);
    if (vao == 0)
        return;
    unsigned a = vao, b = vbo;
    MainThread::Run([a, b]() {
        glDeleteBuffers(1, &b);
        glDeleteVertexArrays(1, &a);
    });
}

void DebugCircle::CreateBuffers()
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
    glPointSize(1.0f);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
}

void DebugCircle::SetCircle(float x, float y, float r)
{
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
    if (vao == 0)
        CreateBuffers();
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glm::mat4 projection(1.0f);
    projection[0][0] = 1.0f / (ScreenWidth * 0.5f);
    projection[1][1] = 1.0f / (ScreenHeight * 0.5f);
    shader.Use();
    shader.SetMat4("projection", projection);
    shader.SetMat4("view", Camera::GetViewMatrix());
    glBindVertexArray(vao);
    glDrawArrays(GL_LINE_LOOP, 0, PointCount);
}
