#pragma once
#include <string>

#include <glm/glm.hpp>

#include "graphics/Texture.h"

// The unit square every sprite is drawn with: four vertices (position, tint, texture
// coordinate), two triangles, and the texture to sample.
//
// The square's geometry is the same for every sprite, so all meshes draw through one vertex
// array with its vertex and index buffers, made once on the main thread and kept for the run;
// each draw uploads the mesh's own vertices (tint and texture coordinates) into that buffer
// first. A mesh therefore owns no GL object: building one costs no GL call, and copies,
// replacements and deletions never free what another mesh draws with.
class Mesh
{
public:
    struct Vertex
    {
        float x, y, z;
        float r, g, b, a;
        float u, v;
    };

    // A placeholder without GL objects, overwritten before use.
    Mesh();
    // Built off the main thread, the GL objects are made at the first Draw.
    explicit Mesh(std::string texturePath);
    ~Mesh() = default;

    // The placeholder given its texture (SetTexture) becomes the mesh Mesh(path) makes: it can be
    // drawn, and on the main thread it names the shared quad.
    void Finish();
    // Lets go of the shared GL objects (they stay for the other meshes).
    void DeleteBuffers();
    void Draw(bool light);
    // Draw for a caller that has put the program in use and looked up its "light" uniform.
    void DrawWithLightAt(int lightLocation, bool light);
    void SetColor(float r, float g, float b, float a);
    void SetColor(const glm::vec4& color) { SetColor(color.r, color.g, color.b, color.a); }
    void SetUVRect(glm::vec2 min, glm::vec2 max);
    void SetUVCorners(glm::vec2 topLeft, glm::vec2 topRight, glm::vec2 bottomLeft, glm::vec2 bottomRight);
    void SetFrame(float columns, float rows, float column, float row);
    void SetTexture(const Texture& value);
    unsigned GetTextureId();
    Texture& GetTexture() { return texture; }
    const glm::vec4& GetTint() const { return tint; }
    // Built from an image (not the placeholder), so it can be drawn.
    bool IsBuilt() const { return built; }

    Vertex vertices[4];
    unsigned indices[6] = {0, 1, 3, 1, 2, 3};
    Texture texture;
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    // The shared quad's names once the mesh was built or drawn on the main thread.
    unsigned ebo = 0;
    unsigned vao = 0;
    unsigned vbo = 0;

private:
    // Names the shared quad, making it first when it does not exist yet.
    void CreateBuffers();
    bool built = false;
};
