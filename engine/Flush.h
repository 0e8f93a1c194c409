#pragma once

#include <cmath>

namespace tavrelin
{

// Recursive states keep a value only while it stands clear of a threshold, so
// decaying tails end in exact zeros instead of denormals, and a not-a-number
// that entered a state is gone at its next update.
constexpr float kDenormalThreshold = 1.1754943508222875e-29f;

// Coarser threshold for the states whose tails are inaudible long before
// denormals (the allpass shelf, the HP-24 sections, the exciter output).
constexpr float kSmallValueThreshold = 1e-8f;

// One comparison of the magnitude: no branch, and a not-a-number (whose
// magnitude compares false) becomes 0 as well.
inline double flush (double v, double threshold) noexcept
{
    return std::fabs (v) > threshold ? v : 0.0;
}

inline float flush (float v, float threshold) noexcept
{
    return std::fabs (v) > threshold ? v : 0.0f;
}

inline double flush (double v) noexcept { return flush (v, (double) kDenormalThreshold); }
inline float flush (float v) noexcept { return flush (v, kDenormalThreshold); }

// Limits that treat a not-a-number operand as missing: the result is the
// lower end, never a not-a-number.
template <typename T>
inline T limitToRange (T x, T lo, T hi) noexcept
{
    const T atLeastLo = (x > lo) ? x : lo;
    return (atLeastLo < hi) ? atLeastLo : hi;
}

template <typename T>
inline T clamp01 (T x) noexcept
{
    return limitToRange (x, T (0), T (1));
}

} // namespace tavrelin

namespace tavrelin
{

// Truncating conversion that never meets undefined behaviour: a value that is
// not a number, or beyond ±2^30, gives 0.
template <typename T>
inline int truncateToInt (T v) noexcept
{
    return (v > T (-1073741824) && v < T (1073741824)) ? (int) v : 0;
}

} // namespace tavrelin
