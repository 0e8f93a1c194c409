#pragma once

#include "engine/DelayLine.h"
#include "engine/OnePoleFilter.h"
#include "engine/SoftClip.h"

namespace tavrelin
{

// What every waveguide of the mesh shares: its lines and the base delay the
// engine writes into it every sample. Branches and the middle unit carry only
// the lines their role uses.
template <int NumLines>
struct WaveguideUnit
{
    DelayLine lines[NumLines];
    double baseDelay = 4.0;

    void setSmoothingCoeff (double coeff) noexcept
    {
        for (auto& line : lines)
            line.smoothingCoeff = coeff;
    }

    void clearLines() noexcept
    {
        for (auto& line : lines)
            line.clear();
    }
};

// A terminated branch: the wave runs to the rim on line 0, is filtered and
// reflected there, and comes back on line 1.
struct BranchUnit : WaveguideUnit<2>
{
    double allpassCoeff = 0.0;
    double allpassState = 0.0;
    double shelfDepth = 0.1;
    OnePoleFilter rimLowpassFilter;
    bool useShelf = false;
    float feedback = 0.83f;
    float reflectionSign = 1.0f;

    void processBranch (float input, float& output, double delayScale) noexcept
    {
        const double d = delayScale * baseDelay;
        const float r = lines[0].read (d);

        double filtered;
        if (useShelf)
        {
            const double ap = allpassCoeff * r + allpassState;
            allpassState = flush (r - allpassCoeff * ap, (double) kSmallValueThreshold);
            filtered = r - shelfDepth * (r - ap);
        }
        else
        {
            filtered = rimLowpassFilter.processLowpass (r);
        }
        const float atRim = flush ((float) filtered);

        lines[0].write (input);
        output = lines[1].read (d);
        lines[1].write (atRim * feedback * reflectionSign);
    }

    // Silences the branch: the waves in flight and every state that could
    // hand a remnant of them back.
    void clearState() noexcept
    {
        clearLines();
        rimLowpassFilter.reset();
        allpassState = 0.0;
    }
};

// The middle waveguide between the junctions. Lines 0 and 3 carry the waves
// of B and A toward the centre, lines 1 and 2 carry them back to B and A.
struct MiddleUnit : WaveguideUnit<4>
{
    OnePoleFilter highPassA;
    OnePoleFilter highPassB;
    double delayFactor = 1.0;
    bool nodeMode = false;

    void processMiddle (float fromB, float& toA, float fromA, float& toB,
                        float coupling, double scaleA, double scaleB) noexcept
    {
        const float c = coupling < 0.01f ? 0.01f : (coupling < 0.99f ? coupling : 0.99f);
        const double base = delayFactor * baseDelay;
        const double dA = base * scaleA;
        const double dB = base * scaleB;

        const float g = lines[0].read (dA); // B's wave at the centre
        const float h = lines[3].read (dA); // A's wave at the centre
        lines[0].write (fromB);
        lines[3].write (fromA);

        if (nodeMode)
        {
            // The centre reflects each half's own wave; nothing passes across.
            toA = (float) highPassA.processHighpass (softClip (lines[2].read (dB), 1.0f));
            toB = (float) highPassB.processHighpass (softClip (lines[1].read (dB), 1.0f));
            lines[1].write (c * g);
            lines[2].write (c * h);
        }
        else
        {
            // Two-port junction with reflection coefficient 1 - c.
            toA = lines[2].read (dB);
            toB = lines[1].read (dB);
            const float t = h - g;
            const float m = g + c * t;
            lines[1].write (m);
            lines[2].write (m - t);
        }
    }

    void clearState() noexcept
    {
        clearLines();
        highPassA.reset();
        highPassB.reset();
    }
};

} // namespace tavrelin
