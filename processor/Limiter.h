#pragma once

#include <cmath>

namespace tavrelin
{

// Limits one output sample to [-1, 1]. A sample that is not finite becomes
// silence: the formula keeps a not-a-number and turns an infinity into one,
// and one such value inside the convolution would spoil its output for good.
// Samples beyond full scale are clamped outright: far out, x ± 1 rounds to x
// and the formula would give 0 instead of ±1.
inline float limitSample (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    if (x <= -1.0f)
        return -1.0f;
    return (std::fabs (x + 1.0f) - std::fabs (x - 1.0f)) * 0.5f;
}

// The limit for a signal already shaped: clamps to [-1, 1] and leaves every
// sample within full scale exactly as it is. A sample that is not finite
// becomes silence, as above.
inline float clampToFullScale (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
}

} // namespace tavrelin
