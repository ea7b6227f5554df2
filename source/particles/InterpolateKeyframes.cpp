#include "particles/InterpolateKeyframes.h"

#include <stdexcept>

float InterpolateKeyframes(const std::vector<float>& keys, float t)
{
    if (keys.empty())
        throw std::runtime_error("Invalid vector!");
    return InterpolateKeyframeValues(keys, t);
}
