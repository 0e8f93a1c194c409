#include "engine/DrumheadEngine.h"
#include "engine/SoftClip.h"

#include <cmath>

namespace tavrelin
{

float DrumheadEngine::processRoomReverb (float input) noexcept
{
    const double m = processRoomFdn (room.get(), (double) input);
    return (float) (m * (double) wetLevel + (double) (input * dryLevel));
}

void DrumheadEngine::renderSample (float& left, float& right) noexcept
{
    auto& A = junctions[0];
    auto& B = junctions[1];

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
        n = std::fmin (0.5f, 0.5f - p / 2.0f + h);
        m = std::fmin (0.5f, p / 2.0f + h);
    }
    else
    {
        coupling = 0.97f;
        n = std::fmin (0.9f, p + h);
        m = std::fmin (0.9f, 1.0f - p + h);
    }

    // 7. Middle unit, whose delays scale with v² since its base holds v already
    middleUnit.processMiddle (B.ports[0].outgoing + n * t, A.ports[2].incoming,
                              A.ports[2].outgoing, B.ports[0].incoming,
                              coupling, v, v);

    // 8. Branches
    branch (6).processBranch (B.ports[3].outgoing, B.ports[3].incoming, bend * unitRatios[6]);
    branch (5).processBranch (B.ports[2].outgoing + m * t, B.ports[2].incoming, bend * unitRatios[5]);
    branch (4).processBranch (B.ports[1].outgoing, B.ports[1].incoming, bend * unitRatios[4]);
    branch (3).processBranch (A.ports[3].outgoing, A.ports[3].incoming, bend * unitRatios[3]);
    branch (1).processBranch (A.ports[1].outgoing, A.ports[1].incoming, bend * unitRatios[1]);
    branch (0).processBranch (A.ports[0].outgoing, A.ports[0].incoming, bend * unitRatios[0]);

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
    const float stage = roomMode ? processRoomReverb (z) : processDiffuserReverb (z);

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
}

} // namespace tavrelin
