#pragma once

#include "engine/Flush.h"
#include "engine/MathConstants.h"

namespace tavrelin
{

// Two cascaded one-pole stages with resonance feedback from their difference.
// highOutput keeps x minus the first stage as it was before the update.
struct ResonantLowpass
{
    double state1 = 0.0;
    double state2 = 0.0;
    double highOutput = 0.0;
    double sampleRate = 48000.0;
    double piOverRate = kPi / 48000.0;
    double feedback = 0.0;
    double coefficient = 0.5;

    void setSampleRate (double rate) noexcept
    {
        sampleRate = rate;
        piOverRate = kPi / rate;
    }

    void setCutoff (double hz) noexcept
    {
        const double atLeast50 = hz > 50.0 ? hz : 50.0;
        coefficient = atLeast50 * (double) 2.046f * piOverRate;
        if (coefficient > 0.98)
            coefficient = 0.98;
    }

    // Call after setCutoff: the feedback follows the current coefficient.
    void setResonance (double q) noexcept
    {
        if (coefficient >= 0.99999)
            coefficient = 0.99999;
        const double fb = q / (1.0 - coefficient) + q;
        feedback = fb < 0.99 ? fb : 0.99;
    }

    double process (double x) noexcept
    {
        const double h = x - state1;
        const double b = state1 - state2;
        const double s1 = (b * feedback + h) * coefficient + state1;
        const double s2 = (s1 - state2) * coefficient + state2;
        state1 = flush (s1);
        state2 = flush (s2);
        highOutput = h;
        return state2;
    }

    void clear() noexcept
    {
        state1 = 0.0;
        state2 = 0.0;
        highOutput = 0.0;
    }
};

} // namespace tavrelin
