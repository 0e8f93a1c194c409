#pragma once

#include "engine/Flush.h"
#include "engine/VectorLanes.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace tavrelin
{

constexpr int kDelayLineSize = 1 << 21;
constexpr int kDelayLineMask = kDelayLineSize - 1;

// The smoothed delay at which lines are read: every read glides it one pole
// step toward the requested delay, so a jump of the request is followed with
// a time constant of about 1 / smoothingCoeff samples. Lines that are always
// read at the same delay share one glide.
struct DelayGlide
{
    double smoothedDelay = 0.0;
    double smoothingCoeff = 0.012;
};

// Where a read lands: whole samples behind the write position plus a fraction
// of one more; for one line, and for two lines on the lanes of a pair.
struct ReadPosition
{
    int whole;
    double fraction;
};

struct ReadPositions
{
    IntPair whole;
    DoublePair fraction;
};

namespace delay_steps
{
// The steps of a read, written once for one line and for a pair of lanes.

template <typename Delay>
Delay glide (Delay requested, Delay smoothed, Delay coeff) noexcept
{
    // A not-a-number request passes to the flush, which restarts the glide from 0.
    const Delay target = ((requested > 4.0) | (requested != requested)) ? requested : 4.0;
    return flush ((target - smoothed) * coeff + smoothed);
}

template <typename Delay>
Delay atLeastMinimum (Delay smoothed) noexcept
{
    return smoothed > 4.0 ? smoothed : 4.0;
}

// Largest delay whose whole part converts to an int directly.
constexpr double kLargestDirect = 1073741824.0;

inline ReadPosition split (double delay) noexcept
{
    // Delays beyond the buffer wrap around it; the whole part is reduced
    // modulo the size before it becomes an int, and one that is not finite
    // reads at the 4-sample minimum.
    if (delay < kLargestDirect)
    {
        const int whole = (int) delay;
        return { whole, delay - whole };
    }
    if (std::isfinite (delay))
    {
        const double floorDelay = std::floor (delay);
        return { (int) std::fmod (floorDelay, (double) kDelayLineSize), delay - floorDelay };
    }
    return { 4, 0.0 };
}

// Catmull-Rom between y0 and y1 (p is the sample after y0, y2 the one before
// y1) in two steps: the inner sums stay in single precision, the cubic is
// evaluated in double precision.
template <typename Samples>
struct CatmullRomSums
{
    Samples y0, a1, a2Plus, a2Minus, a3;
};

template <typename Samples>
CatmullRomSums<Samples> catmullRomSums (Samples p, Samples y0, Samples y1, Samples y2) noexcept
{
    return { y0, y1 - p, 2.0f * y1 + p, 5.0f * y0 + y2, 3.0f * (y0 - y1) - p + y2 };
}

template <typename Fraction>
Fraction catmullRomCurve (Fraction y0, Fraction a1Sum, Fraction a2Plus, Fraction a2Minus, Fraction a3Sum,
                          Fraction fraction) noexcept
{
    const Fraction a1 = 0.5 * a1Sum;
    const Fraction a2 = a2Plus - 0.5 * a2Minus;
    const Fraction a3 = 0.5 * a3Sum;
    return ((a3 * fraction + a2) * fraction + a1) * fraction + y0;
}
} // namespace delay_steps

// One step of a glide, and where the read lands.
inline ReadPosition glideStep (DelayGlide& g, double requested) noexcept
{
    g.smoothedDelay = delay_steps::glide (requested, g.smoothedDelay, g.smoothingCoeff);
    return delay_steps::split (delay_steps::atLeastMinimum (g.smoothedDelay));
}

// Two glides stepped on the lanes of a pair: bit for bit
// { glideStep (a, requested[0]), glideStep (b, requested[1]) }.
inline ReadPositions glideStep (DelayGlide& a, DelayGlide& b, DoublePair requested) noexcept
{
    const DoublePair smoothed = delay_steps::glide (requested, DoublePair { a.smoothedDelay, b.smoothedDelay },
                                                    DoublePair { a.smoothingCoeff, b.smoothingCoeff });
    a.smoothedDelay = smoothed[0];
    b.smoothedDelay = smoothed[1];

    const DoublePair delay = delay_steps::atLeastMinimum (smoothed);
    if (delay[0] < delay_steps::kLargestDirect && delay[1] < delay_steps::kLargestDirect)
    {
        const IntPair whole = __builtin_convertvector (delay, IntPair);
        return { whole, delay - __builtin_convertvector (whole, DoublePair) };
    }
    const ReadPosition first = delay_steps::split (delay[0]);
    const ReadPosition second = delay_steps::split (delay[1]);
    return { IntPair { first.whole, second.whole }, DoublePair { first.fraction, second.fraction } };
}

// Long circular buffer read at a fractional position with four-point
// (Catmull-Rom) interpolation. Every buffer is read once per sample, before
// it is written, so a delay of d samples lags the input by d samples.
class DelayBuffer
{
public:
    DelayBuffer();

    int writeIndex = 1024;

    float readAt (ReadPosition position) const noexcept
    {
        const float* w = window (position.whole);
        const auto sums = delay_steps::catmullRomSums (w[3], w[2], w[1], w[0]);
        return (float) delay_steps::catmullRomCurve ((double) sums.y0, (double) sums.a1, (double) sums.a2Plus,
                                                     (double) sums.a2Minus, (double) sums.a3, position.fraction);
    }

    // Reads four buffers, a and c at lane 0 of the positions, b and d at
    // lane 1: bit for bit { a.readAt (lane 0), b.readAt (lane 1),
    // c.readAt (lane 0), d.readAt (lane 1) }.
    static FloatQuad readFour (const DelayBuffer& a, const DelayBuffer& b, const DelayBuffer& c, const DelayBuffer& d,
                               ReadPositions positions) noexcept
    {
        // One window per buffer, turned into one quad per tap: taps[k] holds
        // the k-th oldest sample of every window.
        FloatQuad taps[4] = { loadQuad (a.window (positions.whole[0])), loadQuad (b.window (positions.whole[1])),
                              loadQuad (c.window (positions.whole[0])), loadQuad (d.window (positions.whole[1])) };
        transpose (taps[0], taps[1], taps[2], taps[3]);

        const auto sums = delay_steps::catmullRomSums (taps[3], taps[2], taps[1], taps[0]);
        const auto curve = [&sums, &positions] (DoublePair (*half) (FloatQuad)) {
            return delay_steps::catmullRomCurve (half (sums.y0), half (sums.a1), half (sums.a2Plus), half (sums.a2Minus),
                                                 half (sums.a3), positions.fraction);
        };
        return narrowPairs (curve (widenLow), curve (widenHigh));
    }

    void write (float x) noexcept
    {
        buffer[writeIndex] = x;
        // The first samples are kept again past the end, so the four samples
        // around any read position lie side by side.
        if (writeIndex < kOverhang)
            buffer[kDelayLineSize + writeIndex] = x;
        writeIndex = (writeIndex + 1) & kDelayLineMask;
        ++writesSinceClear;
    }

    // Zeroes the samples; only what was written since the last clear is
    // touched, the rest is still zero.
    void clear() noexcept { clearOldest (kDelayLineSize); }

    // Zeroes at most maxSamples of what was written since the last clear,
    // the oldest first, and returns how many: clearing a whole buffer takes
    // milliseconds, so a clear on the audio thread comes in slices. What is
    // left stays counted as written, for the next slice or clear to finish.
    int clearOldest (int maxSamples) noexcept;

    float sampleAt (int index) const noexcept { return buffer[index & kDelayLineMask]; }

private:
    static constexpr int kOverhang = 3;

    // The four samples around a read position, oldest first: the one before
    // y1, y1, y0 (whole samples back) and the one after y0.
    const float* window (int whole) const noexcept { return buffer + ((writeIndex - whole - 2) & kDelayLineMask); }

    struct FreeDeleter { void operator() (float* p) const noexcept; };
    std::unique_ptr<float[], FreeDeleter> storage;
    float* buffer = nullptr; // inside storage, at this buffer's stagger
    // Never wraps: 2^64 samples are millions of years at any rate.
    std::uint64_t writesSinceClear = 0;
};

// A buffer read through a glide of its own.
struct DelayLine : DelayBuffer, DelayGlide
{
    float read (double delaySamples) noexcept { return readAt (glideStep (*this, delaySamples)); }

    // Zeroes the samples and the glide.
    void clear() noexcept
    {
        DelayBuffer::clear();
        smoothedDelay = 0.0;
    }
};

} // namespace tavrelin
