#include "particles/InterpolateKeyframes.h"

#include <stdexcept>

float InterpolateKeyframes(const std::vector<float>& keys, float t)
{
    if (keys.empty())
        throw std::runtime_error("Invalid vector!");
    const int n = static_cast<int>(keys.size());
    if (n == 1)
        return keys[0];
    const float a = static_cast<float>(n - 1) * t;
    // A negative t would truncate towards zero and land on the first key's segment; clamp it to
    // the first key instead of extrapolating backwards.
    if (!(a > 0.0f))
        return keys[0];
    const int i = static_cast<int>(a);
    const float f = a - static_cast<float>(i);
    if (i >= n - 1)
        return keys[n - 1];
    return (1.0f - f) * keys[i] + f * keys[i + 1];
}
