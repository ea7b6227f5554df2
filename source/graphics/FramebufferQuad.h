/*
 * Owns a vertex array, its buffer and a shader for as long as it lives, which is why it cannot be
 * copied.
 */
#pragma once
#include "graphics/Shader.h"

// Two triangles covering the viewport, for the blur and composite passes.
class FramebufferQuad
{
public:
    FramebufferQuad();
    ~FramebufferQuad();
    FramebufferQuad(const FramebufferQuad&) = delete;
    FramebufferQuad& operator=(const FramebufferQuad&) = delete;

    void Draw();
    void DrawWithShader();
    // Still owned by the quad: the pointer dies with it.
    Shader* GetShader() { return shader; }

    // Four floats a vertex, x, y, u, v.
    float vertices[24] = {-1.0f, 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
                          -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  -1.0f, 1.0f, 0.0f, 1.0f, 1.0f,  1.0f, 1.0f};
    unsigned vao = 0;
    unsigned vbo = 0;
    Shader* shader = nullptr;
};
