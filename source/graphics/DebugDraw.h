#pragma once
#include "core/System.h"
#include "graphics/DebugCircle.h"
#include "graphics/DebugLines.h"

// Owner of the debug-drawing switch. The line buffers and circles that components fill are
// drawn by the renderer after the composite, while DebugDrawOn is set.
class DebugDraw : public System
{
public:
    DebugDraw();
    ~DebugDraw() override = default;
    void Update(float dt) override {}

    static void RemoveLines(DebugLines* lines);
    static void RemoveCircle(DebugCircle* circle);
    // Every circle, then every line buffer with points (the renderer's last pass).
    static void DrawAll();
};

extern bool DebugDrawOn;
