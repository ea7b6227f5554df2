#pragma once
#include <vector>

// Linear interpolation through evenly spaced keyframes: keys[0] sits at t = 0 and the last key
// at t = 1. Throws std::runtime_error("Invalid vector!") for an empty list. Used by the
// particle effects that change over a particle's life and by the logo screens' fades.
float InterpolateKeyframes(const std::vector<float>& keys, float t);
