#pragma once

#include "engine/Flush.h"

namespace tavrelin
{

// Parabolic saturation that meets ±threshold with zero slope at ±2·threshold.
inline float softClip (float x, float threshold) noexcept
{
    x = flush (x);
    const float magnitude = std::fabs (x);
    if (magnitude > 2.0f * threshold)
        return x > 0.0f ? threshold : -threshold;
    return x * (1.0f - magnitude / (4.0f * threshold));
}

} // namespace tavrelin
