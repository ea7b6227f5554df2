#pragma once
#include <mutex>
#include <vector>

#include "graphics/DebugVertexBuffer.h"
#include "graphics/Shader.h"

// Guards the debug circles; taken with SpinLockGuard (core/Locks.h).
extern std::mutex DebugCircleLock;

// One circle outline of 64 points drawn over the frame while debug drawing is on.
class DebugCircle
{
public:
    DebugCircle();
    ~DebugCircle();
    DebugCircle(const DebugCircle&) = delete;
    DebugCircle& operator=(const DebugCircle&) = delete;

    void SetCircle(float x, float y, float r);
    void Draw();

    static constexpr int PointCount = 64;

    Shader shader;
    float points[PointCount * 3] = {};
    DebugVertexBuffer buffer{1.0f, 1.0f};
};

extern std::vector<DebugCircle*> DebugCircleList;
