/*
 * Sends a debug shape's points to its own buffer on every draw and sets the shader's matrices, so
 * the caller need only issue the draw call. The first upload that finds no vertex array makes one,
 * and destruction hands both GL names to the main thread.
 */
#include "graphics/DebugVertexBuffer.h"

#include <glad/gl.h>

#include "core/EngineGlobals.h"
#include "graphics/Camera.h"
#include "graphics/MainThread.h"

DebugVertexBuffer::~DebugVertexBuffer()
{
    if (vao == 0)
        return;
    // Copies of the names, not this: the lambda can run after the object is gone.
    unsigned a = vao, b = vbo;
    MainThread::Run([a, b]() {
        glDeleteBuffers(1, &b);
        glDeleteVertexArrays(1, &a);
    });
}

void DebugVertexBuffer::Create(const float* points, size_t bytes)
{
    VORINE_GL_OR_RETURN();
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), points, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glPointSize(pointSize);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(lineWidth);
}

void DebugVertexBuffer::UploadAndBind(const float* points, size_t bytes)
{
    VORINE_GL_OR_RETURN();
    if (vao == 0)
        Create(points, bytes);
    // Needed after Create too, which ends with no vertex array bound.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), points, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // The attribute pointer has already recorded vbo in the vertex array, so unbinding here does
    // not detach it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

glm::mat4 DebugVertexBuffer::Projection()
{
    glm::mat4 projection(1.0f);
    // At a ScreenWidth of 1920 the scale is 1/960, so x = 480 lands at 0.5.
    projection[0][0] = 1.0f / (ScreenWidth * 0.5f);
    projection[1][1] = 1.0f / (ScreenHeight * 0.5f);
    return projection;
}

void DebugVertexBuffer::PrepareDraw(Shader& shader, const float* points, size_t bytes)
{
    UploadAndBind(points, bytes);
    shader.Use();
    shader.SetMat4("projection", Projection());
    shader.SetMat4("view", Camera::GetViewMatrix());
}
