#pragma once

#include "engine/Flush.h"

#include <cstring>
#include <emmintrin.h>

namespace tavrelin
{

// Two doubles on the lanes of one vector register of the baseline instruction
// set. Every operator acts on each lane exactly as the scalar operator would,
// with the same rounding, so a value computed on a lane is bit for bit the
// one the scalar code gives.
using DoublePair = double __attribute__ ((vector_size (16)));
using FloatPair = float __attribute__ ((vector_size (8)));
using IntPair = int __attribute__ ((vector_size (8)));
using FloatQuad = float __attribute__ ((vector_size (16)));

inline DoublePair loadPair (const double* p) noexcept
{
    DoublePair v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void storePair (double* p, DoublePair v) noexcept
{
    std::memcpy (p, &v, sizeof v);
}

inline FloatQuad loadQuad (const float* p) noexcept
{
    return (FloatQuad) _mm_loadu_ps (p);
}

// The low and the high two lanes of a quad, widened exactly.
inline DoublePair widenLow (FloatQuad q) noexcept
{
    return (DoublePair) _mm_cvtps_pd ((__m128) q);
}

inline DoublePair widenHigh (FloatQuad q) noexcept
{
    return (DoublePair) _mm_cvtps_pd (_mm_movehl_ps ((__m128) q, (__m128) q));
}

// Both pairs rounded to single precision: low into the low lanes, high into the high lanes.
inline FloatQuad narrowPairs (DoublePair low, DoublePair high) noexcept
{
    return (FloatQuad) _mm_movelh_ps (_mm_cvtpd_ps ((__m128d) low), _mm_cvtpd_ps ((__m128d) high));
}

// Rows of four become columns: afterwards lane i of quad j is what lane j of
// quad i was.
inline void transpose (FloatQuad& q0, FloatQuad& q1, FloatQuad& q2, FloatQuad& q3) noexcept
{
    const __m128 low01 = _mm_unpacklo_ps ((__m128) q0, (__m128) q1);
    const __m128 low23 = _mm_unpacklo_ps ((__m128) q2, (__m128) q3);
    const __m128 high01 = _mm_unpackhi_ps ((__m128) q0, (__m128) q1);
    const __m128 high23 = _mm_unpackhi_ps ((__m128) q2, (__m128) q3);
    q0 = (FloatQuad) _mm_movelh_ps (low01, low23);
    q1 = (FloatQuad) _mm_movehl_ps (low23, low01);
    q2 = (FloatQuad) _mm_movelh_ps (high01, high23);
    q3 = (FloatQuad) _mm_movehl_ps (high23, high01);
}

// The flush of Flush.h on both lanes.
inline DoublePair flush (DoublePair v, double threshold) noexcept
{
    return ((v > threshold) | (v < -threshold)) ? v : 0.0;
}

inline DoublePair flush (DoublePair v) noexcept { return flush (v, (double) kDenormalThreshold); }

} // namespace tavrelin
