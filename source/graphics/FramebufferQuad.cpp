/*
 * Uploads six vertices once, at construction, and draws them either with the program already in
 * use or with the quad's own shader. The GL objects are freed in the destructor.
 */
#include "graphics/FramebufferQuad.h"

#include <glad/gl.h>

#include "graphics/MainThread.h"

FramebufferQuad::FramebufferQuad()
{
    shader = new Shader("Source\\Shaders\\FramebufferShader.vs", "Source\\Shaders\\BloomFrameBuffer.fs");
    VORINE_GL_OR_RETURN();
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    // A vertex is four floats, 16 bytes: position from byte 0, texture coordinates from byte 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(1);
}

FramebufferQuad::~FramebufferQuad()
{
    delete shader;
    VORINE_GL_OR_RETURN();
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void FramebufferQuad::Draw()
{
    VORINE_GL_OR_RETURN();
    // The vertex array stays bound afterwards, so later drawing must bind its own.
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void FramebufferQuad::DrawWithShader()
{
    shader->Use();
    Draw();
}
