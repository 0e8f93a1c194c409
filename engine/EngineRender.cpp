#include "engine/DrumheadEngine.h"
#include "engine/SoftClip.h"

#include <cmath>

namespace tavrelin
{

namespace
{
// std::fmin for a bound that is a number, without the library call: a
// not-a-number x gives the bound, as fmin does.
float atMost (float bound, float x) noexcept
{
    return x < bound ? x : bound;
}
} // namespace

float DrumheadEngine::processRoomReverb (float input) noexcept
{
    // The network flushes nothing and takes long to clear, so a non-finite
    // input stays out of it; the output is not finite either way.
    const double m = processRoomFdn (room.get(), std::isfinite (input) ? (double) input : 0.0);
    return (float) (m * (double) wetLevel + (double) (input * dryLevel));
}

void DrumheadEngine::renderSample (float& left, float& right) noexcept
{
    // Rare, and then for a whole stretch of samples: the branch predicts well.
    if (__builtin_expect (recovering, false))
    {
        renderRecoverySample (left, right);
        return;
    }

    auto& A = junctions[0];
    auto& B = junctions[1];

    // The diffuser's loop needs nothing of this sample's signal, only its
    // last write and the mix do: begun first, it runs alongside the mesh.
    const DiffuserReverb::LoopOutput reverbLoop = roomMode ? DiffuserReverb::LoopOutput {} : diffuserReverb.runLoop();

    // 1. Exciter
    const auto [t, body] = processExciter();

    // 2-3. Self-modulation of every delay by the smoothed output
    const float u = (float) selfModFilter.processLowpass ((double) (8.0f * lastOutput));
    const double v = 1.0 + (double) selfMod * (double) u;
    const double unitDelay = v * baseDelay / pitchBend;
    middleUnit.baseDelay = unitDelay;
    for (auto& unit : branchUnits)
        unit.baseDelay = unitDelay;

    // 4. Auto bend follows the exciter body and stretches every delay
    const double a = autoBendFollower.processLowpass ((double) body);
    const double bend = 1.0 / (1.0 + (double) (std::fabs ((float) a) * autoBend));
    middleUnit.delayFactor = bend * middleRatio;

    // 5. Both junctions scatter what the units returned last sample
    A.scatter();
    B.scatter();

    // 6. Hit place: where the strike enters the mesh
    const float p = hitPlace;
    const float h = hitOffset;
    float coupling, n, m;
    if (middleNode)
    {
        coupling = 1.073f;
        n = atMost (0.5f, 0.5f - p / 2.0f + h);
        m = atMost (0.5f, p / 2.0f + h);
    }
    else
    {
        coupling = 0.97f;
        n = atMost (0.9f, p + h);
        m = atMost (0.9f, 1.0f - p + h);
    }

    // 7-8. The middle unit, whose delays scale with v² since its base holds v
    // already, and the branches, two at a time on the lanes of a pair. Every
    // unit touches only its own lines and ports, and no read depends on a
    // write of this sample, so all sixteen reads come first and run side by
    // side; then the centre and the rims, which write.
    const FloatQuad middleWaves = middleUnit.readLines (v, v);
    const FloatQuad waves65 = BranchUnit::readPair (branch (6), branch (5), bend * DoublePair { unitRatios[6], unitRatios[5] });
    const FloatQuad waves43 = BranchUnit::readPair (branch (4), branch (3), bend * DoublePair { unitRatios[4], unitRatios[3] });
    const FloatQuad waves10 = BranchUnit::readPair (branch (1), branch (0), bend * DoublePair { unitRatios[1], unitRatios[0] });

    middleUnit.finishMiddle (B.ports[0].outgoing + n * t, A.ports[2].incoming, A.ports[2].outgoing, B.ports[0].incoming,
                             coupling, middleWaves);
    const FloatPair returned65 = BranchUnit::finishPair (branch (6), branch (5),
                                                         FloatPair { B.ports[3].outgoing, B.ports[2].outgoing + m * t }, waves65);
    B.ports[3].incoming = returned65[0];
    B.ports[2].incoming = returned65[1];
    const FloatPair returned43 = BranchUnit::finishPair (branch (4), branch (3),
                                                         FloatPair { B.ports[1].outgoing, A.ports[3].outgoing }, waves43);
    B.ports[1].incoming = returned43[0];
    A.ports[3].incoming = returned43[1];
    const FloatPair returned10 = BranchUnit::finishPair (branch (1), branch (0),
                                                         FloatPair { A.ports[1].outgoing, A.ports[0].outgoing }, waves10);
    A.ports[1].incoming = returned10[0];
    A.ports[0].incoming = returned10[1];

    // 9. Mesh sum of the waves units 5, 6, 3 and 4 just returned
    const float q = flush (0.25f * (((B.ports[2].incoming + B.ports[3].incoming) + A.ports[3].incoming) + B.ports[1].incoming));

    // 10. Rim loss and sign for the next sample's branches
    float f = mainFeedback - 0.10000002f * muteOffset;
    if (f > 0.99999f)
        f = 0.99999f;
    f = f > 0.83f ? f : 0.83f;
    for (auto& unit : branchUnits)
    {
        unit.feedback = f;
        unit.reflectionSign = reflectionSign;
    }

    // 11. Saturation
    const float saturated = flush (softClip (q, 1.0f));
    lastOutput = saturated;

    // 12. High-frequency emphasis
    postFilter.process ((double) saturated);
    const float z = ((float) postFilter.highOutput * hsGain * 4.0f) + saturated;

    // 13. Reverb
    const float stage = roomMode ? processRoomReverb (z) : diffuserReverb.mixIn (reverbLoop, z, wetLevel, dryLevel);

    // 14. HP-24
    const double y = highPass[1].processSample (highPass[0].processSample ((double) stage));
    highPass[0].snapToZero();
    highPass[1].snapToZero();

    // 15. Level
    const float s = (float) y * level;

    // 16. Level followers: the meter and the sustained noise
    const double follow = (double) std::fabs (2.0f * s);
    meterEnvelope.getNextSample ((float) meterFollower.processLowpass (follow));
    noiseEnvelope.getNextSample ((float) noiseFollower.processLowpass (follow));
    publishedMeterLevel.store (meterEnvelope.level, std::memory_order_relaxed);

    // 17-18. Both channels; a sample that is not a number is counted for the
    // message thread to report, and rendering goes on.
    left = s;
    right = s;
    if (std::isnan (left))
        nonNumberCount.fetch_add (1, std::memory_order_relaxed);

    // 19. Compressor with automatic make-up gain
    if (compressorThresholdDb < 0.1f)
    {
        left = compressor.processSample (0, left) * compressorGain;
        right = compressor.processSample (1, right) * compressorGain;
    }

    // 20. DC blockers
    left = (float) dcBlockers[0].processHighpass ((double) left);
    right = (float) dcBlockers[1].processHighpass ((double) right);

    // 21. An output that is not finite means a state holds a non-number or an
    // infinity, which some states keep for good (the flushes pass
    // infinities; the compressor and the room network flush nothing).
    if (! (std::isfinite (left) && std::isfinite (right)))
        beginRecovery();
}

} // namespace tavrelin
