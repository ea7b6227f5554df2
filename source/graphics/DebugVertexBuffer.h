#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Locks.h"
#include "graphics/Shader.h"

// The vertex array and buffer of one debug shape (a line list or a circle outline): positions
// of three floats, uploaded again before every draw. Its GL objects are made on the main thread
// at the first upload and freed there when it goes.
class DebugVertexBuffer
{
public:
    DebugVertexBuffer(float pointSize, float lineWidth) : pointSize(pointSize), lineWidth(lineWidth) {}
    ~DebugVertexBuffer();
    DebugVertexBuffer(const DebugVertexBuffer&) = delete;
    DebugVertexBuffer& operator=(const DebugVertexBuffer&) = delete;

    // Makes the GL objects if they do not exist yet, uploads the points and leaves the vertex
    // array bound for drawing.
    void UploadAndBind(const float* points, size_t bytes);
    bool IsCreated() const { return vao != 0; }

    // UploadAndBind, then the shader in use with the virtual screen's projection and the
    // camera's view: ready for the shape's draw call.
    void PrepareDraw(Shader& shader, const float* points, size_t bytes);

    // Maps the 1920 x 1080 virtual screen, centred on the origin, onto clip space.
    static glm::mat4 Projection();

private:
    void Create(const float* points, size_t bytes);

    float pointSize;
    float lineWidth;
    unsigned vao = 0;
    unsigned vbo = 0;
};

// A new debug shape's start: its shader (the default vertex shader with that fragment shader)
// made under the shape list's lock, then the shape filed in the list.
template <class Shape>
void FileDebugShape(Shape* shape, Shader& shader, const std::string& fragmentShader, std::mutex& lock,
                    std::vector<Shape*>& list)
{
    {
        SpinLockGuard guard(lock);
        shader = Shader("Source\\Shaders\\VertexShaderDefault.vs", fragmentShader);
    }
    SpinLockGuard guard(lock);
    list.push_back(shape);
}
