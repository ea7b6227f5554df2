#pragma once
#include <glm/glm.hpp>

// The unit vector along v; (0, 0) for a zero vector, which has no direction.
inline glm::vec2 Direction(glm::vec2 v)
{
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec2(0.0f);
}
