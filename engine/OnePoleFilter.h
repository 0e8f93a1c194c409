#pragma once

#include "engine/Flush.h"
#include "engine/MathConstants.h"

namespace tavrelin
{

// One-pole low-pass in double precision; the high-pass output is the input
// minus the low-pass state before the update.
struct OnePoleFilter
{
    double gain = 1.0;
    double pole = 0.0;
    double state = 0.0;

    void setCutoff (double hz, double sampleRate) noexcept
    {
        double r = hz / sampleRate;
        if (r > 0.46)
            r = 0.46;
        if (! (r > 2e-5)) // also catches a not-a-number ratio
            r = 2e-5;
        pole = std::exp (-kTwoPi * r);
        gain = 1.0 - pole;
    }

    double processLowpass (double x) noexcept
    {
        state = flush (pole * state + gain * x);
        return state;
    }

    double processHighpass (double x) noexcept
    {
        const double old = state;
        processLowpass (x);
        return x - old;
    }

    void reset() noexcept { state = 0.0; }
};

} // namespace tavrelin
