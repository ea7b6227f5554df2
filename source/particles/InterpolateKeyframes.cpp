/*
 * Refuses an empty key list with an exception before the shared template indexes it.
 */
#include "particles/InterpolateKeyframes.h"

#include <stdexcept>

#include "core/GameError.h"

float InterpolateKeyframes(const std::vector<float>& keys, float t)
{
    if (keys.empty())
        throw GameError("Invalid vector!");
    return InterpolateKeyframeValues(keys, t);
}
