/*
 * Draws sprites as tinted, textured squares through one vertex array shared by every mesh. The
 * setters change only the mesh's own four vertices in memory and need no GL context; a draw
 * uploads them, binds the texture and issues two triangles. The first mesh to reach CreateBuffers
 * with a context makes the shared quad, and later ones just copy its names.
 */
#include "graphics/Mesh.h"

#include <cstddef>

#include <glad/gl.h>

#include "graphics/MainThread.h"

Mesh::Mesh()
    : vertices{{0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
               {0.5f, -0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
               {-0.5f, -0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
               {-0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f}}
{
}

Mesh::Mesh(std::string texturePath) : Mesh()
{
    texture = Texture(std::move(texturePath), true);
    Finish();
}

void Mesh::Finish()
{
    built = true;
    if (MainThread::CanUseGL())
        CreateBuffers();
}

namespace
{
// The one unit square of every sprite (main thread only). Its vertex buffer holds the vertices
// of the mesh drawn last; every draw uploads its own before it draws.
struct SharedQuad
{
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ebo = 0;
};
SharedQuad Quad;

void MakeQuad(const Mesh::Vertex (&vertices)[4], const unsigned (&indices)[6])
{
    glGenVertexArrays(1, &Quad.vao);
    glGenBuffers(1, &Quad.vbo);
    glGenBuffers(1, &Quad.ebo);
    // The vertex array is bound before the index buffer and the attributes because it records
    // both; a draw then needs to bind only the array.
    glBindVertexArray(Quad.vao);
    glBindBuffer(GL_ARRAY_BUFFER, Quad.vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Quad.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    // A vertex is nine packed floats, 36 bytes: position at offset 0, tint at 12, texture
    // coordinate at 28. A change to Vertex must be matched in the attributes below.
    const GLsizei stride = sizeof(Mesh::Vertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Mesh::Vertex, x)));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Mesh::Vertex, r)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Mesh::Vertex, u)));
    glEnableVertexAttribArray(2);
}
}

void Mesh::CreateBuffers()
{
    VORINE_GL_OR_RETURN();
    if (Quad.vao == 0)
        MakeQuad(vertices, indices);
    vao = Quad.vao;
    vbo = Quad.vbo;
    ebo = Quad.ebo;
}

void Mesh::DeleteBuffers()
{
    // Only the names are dropped. As vao is 0 again, the next draw fetches them through
    // CreateBuffers.
    vao = vbo = ebo = 0;
}

void Mesh::Draw(bool light)
{
    VORINE_GL_OR_RETURN();
    if (vao == 0)
        CreateBuffers();
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    // The uniform is looked up in the program in use, so the caller must have put its shader in
    // use before this call.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUniform1i(glGetUniformLocation(static_cast<GLuint>(current), "light"), light ? 1 : 0);
    texture.Bind();
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

void Mesh::DrawWithLightAt(int lightLocation, bool light)
{
    VORINE_GL_OR_RETURN();
    if (vao == 0)
        CreateBuffers();
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glUniform1i(lightLocation, light ? 1 : 0);
    texture.Bind();
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
}

void Mesh::SetColor(float r, float g, float b, float a)
{
    tint = glm::vec4(r, g, b, a);
    for (Vertex& vertex : vertices)
    {
        vertex.r = r;
        vertex.g = g;
        vertex.b = b;
        vertex.a = a;
    }
}

void Mesh::SetUVRect(glm::vec2 min, glm::vec2 max)
{
    // The vertices run clockwise from the top right: 0 top right, 1 bottom right, 2 bottom left, 3
    // top left. The larger v goes to the top edge.
    vertices[0].u = max.x;
    vertices[0].v = max.y;
    vertices[1].u = max.x;
    vertices[1].v = min.y;
    vertices[2].u = min.x;
    vertices[2].v = min.y;
    vertices[3].u = min.x;
    vertices[3].v = max.y;
}

void Mesh::SetUVCorners(glm::vec2 topLeft, glm::vec2 topRight, glm::vec2 bottomLeft, glm::vec2 bottomRight)
{
    vertices[3].u = topLeft.x;
    vertices[3].v = topLeft.y;
    vertices[0].u = topRight.x;
    vertices[0].v = topRight.y;
    vertices[2].u = bottomLeft.x;
    vertices[2].v = bottomLeft.y;
    vertices[1].u = bottomRight.x;
    vertices[1].v = bottomRight.y;
}

void Mesh::SetFrame(float columns, float rows, float column, float row)
{
    // Rows count upwards from v = 0. With 4 columns and 2 rows, column 1 and row 0 give u from
    // 0.25 to 0.5 and v from 0 to 0.5. The counts are divisors, so callers must pass non-zero
    // ones.
    SetUVRect(glm::vec2(column / columns, row / rows), glm::vec2((column + 1.0f) / columns, (row + 1.0f) / rows));
}

void Mesh::SetTexture(const Texture& value)
{
    texture = value;
}

unsigned Mesh::GetTextureId()
{
    return texture.GetId();
}
