#pragma once
#include <cstddef>
#include <vector>

// Linear interpolation through evenly spaced keyframes: keys[0] sits at t = 0 and the last key
// at t = 1. Throws GameError("Invalid vector!") for an empty list. Used by the
// particle effects that change over a particle's life and by the logo screens' fades.
float InterpolateKeyframes(const std::vector<float>& keys, float t);

// The same rule for any value that scales and adds (floats, colours, scales), applied to each
// component alike. keys must not be empty. A t at or below 0 (or not a number) gives the first
// key, at or past 1 the last.
template <class Value> Value InterpolateKeyframeValues(const std::vector<Value>& keys, float t)
{
    const int n = static_cast<int>(keys.size());
    if (n == 1)
        return keys[0];
    const float a = static_cast<float>(n - 1) * t;
    if (!(a > 0.0f))
        return keys[0];
    const int i = static_cast<int>(a);
    const float f = a - static_cast<float>(i);
    if (i >= n - 1)
        return keys[static_cast<std::size_t>(n - 1)];
    return (1.0f - f) * keys[static_cast<std::size_t>(i)] + f * keys[static_cast<std::size_t>(i + 1)];
}
