#pragma once

#include "engine/Flush.h"

#include <cstdint>
#include <memory>

namespace tavrelin
{

constexpr int kDelayLineSize = 1 << 21;
constexpr int kDelayLineMask = kDelayLineSize - 1;

// Long circular buffer read with a smoothed fractional delay and four-point
// (Catmull-Rom) interpolation. Every line is read once per sample, before it
// is written, so a delay of d samples lags the input by d samples.
class DelayLine
{
public:
    DelayLine();

    int writeIndex = 1024;
    double smoothedDelay = 0.0;
    double smoothingCoeff = 0.012;

    float read (double delaySamples) noexcept
    {
        const double target = delaySamples > 4.0 ? delaySamples
                              : (delaySamples == delaySamples ? 4.0 : delaySamples); // a not-a-number request glides from 0
        smoothedDelay = flush ((target - smoothedDelay) * smoothingCoeff + smoothedDelay);

        double delay = smoothedDelay > 4.0 ? smoothedDelay : 4.0;
        int whole;
        double fraction;
        splitDelay (delay, whole, fraction);

        const int c = writeIndex - whole;
        const float p = buffer[(c + 1) & kDelayLineMask];
        const float y0 = buffer[c & kDelayLineMask];
        const float y1 = buffer[(c - 1) & kDelayLineMask];
        const float y2 = buffer[(c - 2) & kDelayLineMask];

        // The inner sums stay in single precision, the polynomial in double.
        const double a1 = 0.5 * (double) (y1 - p);
        const double a2 = (double) (2.0f * y1 + p) - 0.5 * (double) (5.0f * y0 + y2);
        const double a3 = 0.5 * (double) (3.0f * (y0 - y1) - p + y2);
        return (float) (((a3 * fraction + a2) * fraction + a1) * fraction + (double) y0);
    }

    void write (float x) noexcept
    {
        buffer[writeIndex] = x;
        writeIndex = (writeIndex + 1) & kDelayLineMask;
        if (samplesSinceClear < kDelayLineSize)
            ++samplesSinceClear;
    }

    // Zeroes the samples and the glide; only what was written since the last
    // clear is touched, the rest is still zero.
    void clear() noexcept;

    float sampleAt (int index) const noexcept { return buffer[index & kDelayLineMask]; }

private:
    static void splitDelay (double delay, int& whole, double& fraction) noexcept
    {
        // Delays beyond the buffer wrap around it; the whole part is reduced
        // modulo the size before it becomes an int, and one that is not finite
        // reads at the 4-sample minimum.
        constexpr double kLargestExact = 1073741824.0;
        if (delay < kLargestExact)
        {
            whole = (int) delay;
            fraction = delay - whole;
        }
        else if (std::isfinite (delay))
        {
            const double floorDelay = std::floor (delay);
            whole = (int) std::fmod (floorDelay, (double) kDelayLineSize);
            fraction = delay - floorDelay;
        }
        else
        {
            whole = 4;
            fraction = 0.0;
        }
    }

    struct FreeDeleter { void operator() (float* p) const noexcept; };
    std::unique_ptr<float[], FreeDeleter> buffer;
    int samplesSinceClear = 0;
};

} // namespace tavrelin
