#pragma once

#include "engine/DelayLine.h"
#include "engine/OnePoleFilter.h"
#include "engine/SoftClip.h"

namespace tavrelin
{

// What every waveguide of the mesh shares: its lines and the base delay the
// engine writes into it every sample. Branches and the middle unit carry only
// the lines their role uses, and a glide for each delay their lines are read at.
template <int NumLines>
struct WaveguideUnit
{
    DelayBuffer lines[NumLines];
    double baseDelay = 4.0;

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
    // Both lines are read at the same delay every sample, so they glide together.
    DelayGlide glide;
    double allpassCoeff = 0.0;
    double allpassState = 0.0;
    double shelfDepth = 0.1;
    OnePoleFilter rimLowpassFilter;
    bool useShelf = false;
    float feedback = 0.83f;
    float reflectionSign = 1.0f;

    void setSmoothingCoeff (double coeff) noexcept { glide.smoothingCoeff = coeff; }

    void processBranch (float input, float& output, double delayScale) noexcept
    {
        // Both lines are read before either is written; they are separate
        // buffers, so the order does not matter.
        const ReadPosition position = glideStep (glide, delayScale * baseDelay);
        const float r = lines[0].readAt (position);
        output = lines[1].readAt (position);
        reflectAtRim (input, r);
    }

    // One sample of two branches on the lanes of a pair, in two steps: the
    // reads, then the rims and the writes. Bit for bit a.processBranch and
    // b.processBranch with inputs[0] and [1] and delayScales[0] and [1].
    // The reads give the waves at both rims, then the waves both branches
    // return; the finish returns the latter.
    static FloatQuad readPair (BranchUnit& a, BranchUnit& b, DoublePair delayScales) noexcept
    {
        const ReadPositions positions = glideStep (a.glide, b.glide, delayScales * DoublePair { a.baseDelay, b.baseDelay });
        return DelayBuffer::readFour (a.lines[0], b.lines[0], a.lines[1], b.lines[1], positions);
    }

    static FloatPair finishPair (BranchUnit& a, BranchUnit& b, FloatPair inputs, FloatQuad waves) noexcept
    {
        a.reflectAtRim (inputs[0], waves[0]);
        b.reflectAtRim (inputs[1], waves[1]);
        return FloatPair { waves[2], waves[3] };
    }

    // Silences the branch: the waves in flight and every state that could
    // hand a remnant of them back.
    void clear() noexcept
    {
        clearLines();
        clearStates();
    }

    // clear for a branch whose lines were zeroed already.
    void clearStates() noexcept
    {
        glide.smoothedDelay = 0.0;
        rimLowpassFilter.reset();
        allpassState = 0.0;
    }

private:
    // The wave r has reached the rim: filtered and reflected, it starts back
    // on line 1 while the junction's input enters line 0.
    void reflectAtRim (float input, float r) noexcept
    {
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
        lines[1].write (atRim * feedback * reflectionSign);
    }
};

// The middle waveguide between the junctions. Lines 0 and 3 carry the waves
// of B and A toward the centre, lines 1 and 2 carry them back to B and A.
struct MiddleUnit : WaveguideUnit<4>
{
    // Lines 0 and 3 are read at one delay every sample, lines 1 and 2 at
    // another: one glide for each pair.
    DelayGlide inwardGlide;
    DelayGlide outwardGlide;
    OnePoleFilter highPassA;
    OnePoleFilter highPassB;
    double delayFactor = 1.0;
    bool nodeMode = false;

    void setSmoothingCoeff (double coeff) noexcept
    {
        inwardGlide.smoothingCoeff = coeff;
        outwardGlide.smoothingCoeff = coeff;
    }

    void processMiddle (float fromB, float& toA, float fromA, float& toB,
                        float coupling, double scaleA, double scaleB) noexcept
    {
        finishMiddle (fromB, toA, fromA, toB, coupling, readLines (scaleA, scaleB));
    }

    // processMiddle in two steps: the reads, which give g, the wave toward A,
    // h and the wave toward B; then the centre and the writes.
    FloatQuad readLines (double scaleA, double scaleB) noexcept
    {
        const double base = delayFactor * baseDelay;
        const double dA = base * scaleA;
        const double dB = base * scaleB;

        // Both glides step on the lanes of a pair, and every read takes one
        // line of each. All four lines are read before any is written: they
        // are separate buffers, so the order does not matter.
        const ReadPositions positions = glideStep (inwardGlide, outwardGlide, DoublePair { dA, dB });
        return DelayBuffer::readFour (lines[0], lines[2], lines[3], lines[1], positions);
    }

    void finishMiddle (float fromB, float& toA, float fromA, float& toB, float coupling, FloatQuad waves) noexcept
    {
        const float c = coupling < 0.01f ? 0.01f : (coupling < 0.99f ? coupling : 0.99f);
        const float g = waves[0]; // B's wave at the centre
        const float towardA = waves[1];
        const float h = waves[2]; // A's wave at the centre
        const float towardB = waves[3];
        lines[0].write (fromB);
        lines[3].write (fromA);

        if (nodeMode)
        {
            // The centre reflects each half's own wave; nothing passes across.
            toA = (float) highPassA.processHighpass (softClip (towardA, 1.0f));
            toB = (float) highPassB.processHighpass (softClip (towardB, 1.0f));
            lines[1].write (c * g);
            lines[2].write (c * h);
        }
        else
        {
            // Two-port junction with reflection coefficient 1 - c.
            toA = towardA;
            toB = towardB;
            const float t = h - g;
            const float m = g + c * t;
            lines[1].write (m);
            lines[2].write (m - t);
        }
    }

    void clear() noexcept
    {
        clearLines();
        clearStates();
    }

    // clear for a middle unit whose lines were zeroed already.
    void clearStates() noexcept
    {
        inwardGlide.smoothedDelay = 0.0;
        outwardGlide.smoothedDelay = 0.0;
        highPassA.reset();
        highPassB.reset();
    }
};

} // namespace tavrelin
