#pragma once
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

#include "graphics/DebugVertexBuffer.h"
#include "graphics/Shader.h"

// Guards the debug lines; taken with SpinLockGuard (core/Locks.h).
extern std::mutex DebugLineLock;

// A buffer of up to 256 line segments drawn over the frame while debug drawing is on.
// Built off the main thread, its GL objects are made at the first draw.
class DebugLines
{
public:
    DebugLines();
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    void AddLineCoords(float x1, float y1, float x2, float y2);
    void AddLine(glm::vec2 a, glm::vec2 b);
    void Clear() { count = 0; }
    void Draw(bool withPoints);
    int GetCount() const { return count; }

    static constexpr int Capacity = 1536;

    Shader shader;
    float points[Capacity] = {};
    int count = 0;
    int capacity = Capacity;
    DebugVertexBuffer buffer{5.0f, 3.0f};
};

extern std::vector<DebugLines*> DebugLineList;
