/*
 * Maps each parameter value onto the drum model's state. A value identical in bits to the one last
 * applied for its index returns early. Several parameters share a helper (base delay, rim filters,
 * mode ratios, compressor gain), so each helper reruns with the stored values of its other inputs.
 * Size and Bright drive both the diffuser reverb and the room network, each ending with
 * updateRoomModes. Cutoffs are exponential in the value limited to 0..1.
 */
#include "engine/DrumheadEngine.h"

#include <cmath>
#include <cstring>

namespace tavrelin
{

namespace
{
std::uint32_t bitsOf (float value) noexcept
{
    std::uint32_t bits;
    // Comparing bits rather than floats means 0.0f and −0.0f count as different values, and a
    // repeated NaN with the same bits is skipped.
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

void DrumheadEngine::setParameter (int index, float x) noexcept
{
    // The check comes before anything else, because applied and appliedValues have exactly
    // kNumParameters entries.
    if (index < 0 || index >= kNumParameters)
        return;

    // Every mapping is idempotent and is rerun by each index that feeds it,
    // so a value that is bit for bit the one last applied changes nothing.
    const auto bits = bitsOf (x);
    // The first value of each index always maps, since applied starts false and
    // forgetAppliedValues resets it.
    if (applied[index] && appliedValues[index] == bits)
        return;
    applied[index] = true;
    appliedValues[index] = bits;

    using P = ParameterIndex;
    switch (static_cast<ParameterIndex> (index))
    {
        case P::t1: baseTuner = x; updateBaseDelay (x, ktTuner); break;
        // The value maps to a loop feedback from 0.83 (x = 0) to 0.99999 (x = 1).
        case P::suspwr: mainFeedback = 0.83f + 0.16999f * x; break;
        case P::t2: ratioMn = (double) x; updateModeRatios(); break;
        case P::sjvalue: break; // "SJDamps" has no effect on the model
        case P::midnode:
            middleNode = x > 0.0f;
            middleUnit.nodeMode = middleNode;
            break;
        case P::ap1filter: break; // "Main LP" has no effect on the model
        case P::ratios2modes:
            // Adding 0.5 then truncating rounds non-negative values: 1.4 selects set 1 and 1.6
            // selects set 2.
            ratioSet = truncateToInt (x + 0.5f);
            updateModeRatios();
            break;
        case P::rndratios: ratioRotation = (double) x; updateModeRatios(); break;
        case P::rflct: reflectionSign = x > 0.0f ? -1.0f : 1.0f; break;
        case P::rimhs: useShelf = (x != 0.0f); updateRimFilters (rimLowpass, ktDamp); break;
        case P::lp1hz: rimLowpass = x; updateRimFilters (x, ktDamp); break;
        case P::hs1dB:
        {
            // A shelf of x dB gives a depth of (1 − 10^(x/20)) / 2. For example, 0 dB gives 0 and
            // −6 dB gives about 0.25.
            const double depth = (1.0 - std::pow (10.0, 0.05 * (double) x)) * 0.5;
            for (auto& unit : branchUnits)
                unit.shelfDepth = depth;
            break;
        }
        case P::hp1Hz:
        {
            // The cutoff runs from 10 Hz to 1200 Hz; x = 0.5 gives about 110 Hz.
            const double hz = 10.0 * std::pow (120.0, clamp01 ((double) x));
            middleUnit.highPassA.setCutoff (hz, (double) sampleRate);
            middleUnit.highPassB.setCutoff (hz, (double) sampleRate);
            break;
        }
        case P::hitsize:
            // The length in samples runs from malletMin at x = 0 to malletMin + malletMax at x =
            // 1, truncated. trigger later scales it and limits it to the two bounds.
            malletLengthBase = truncateToInt (x * x * malletMax + malletMin);
            break;
        case P::hithard: hardness = 8.0f * (x * x) + 0.1f; break;
        case P::hittone: applyTone (x); break;
        case P::hitreso: centre = x; break;
        case P::ns: noise = 0.98f * (x * x); break;
        case P::noiselp:
        {
            const double hz = 20.0 * std::pow (400.0, clamp01 ((double) x));
            malletOutputFilter.setCutoff (hz, (double) sampleRate);
            noiseFilter.setCutoff (hz, (double) sampleRate);
            break;
        }
        case P::arenv: break; // "Gate" has no effect on the model
        case P::atk: break; // "Env A" has no effect on the model
        case P::rls:
            // The squared value gives 0 to 4 s, with x = 0.5 giving 1 s. trigger turns this into
            // the gate countdown in samples.
            gateSeconds = 4.0f * clamp01 (x * x);
            noiseEnvelope.setReleaseTime (gateSeconds);
            break;
        case P::lp2hz:
        {
            const double hz = 100.0 * std::pow (86.0, clamp01 ((double) x));
            postFilter.setCutoff (hz);
            postFilter.setResonance (0.4);
            break;
        }
        case P::high: hsGain = x * x; break;
        case P::room: wetLevel = x * x; break;
        case P::size: applySize (x); break;
        case P::roomfilt: applyBright (x); break;
        case P::revmode: roomMode = (x != 0.0f); break;
        case P::drytrig: dryLevel = clamp01 (x); break;
        case P::hp2hz: setHighPassCutoff (20.0 * std::pow (75.0, clamp01 ((double) x))); break;
        case P::output: level = 8.0f * (x * x); break;
        // Because the curve is cubic, x = 0.5 gives only 0.087 of the 0.698 maximum.
        case P::chaos: selfMod = 0.698f * (x * x * x); break;
        case P::finetune: fineTune = x; updateBaseDelay (baseTuner, ktTuner); break;
        case P::glide:
        {
            // Higher values smooth the line delays more slowly. At 44100, x = 0 gives 1960 × 2π /
            // 44100 ≈ 0.279, and x = 1 gives 2 × 2π / 44100.
            const float doubled = 2.0f * std::pow (980.0f, 1.0f - clamp01 (x));
            setLineSmoothing ((double) doubled * kTwoPi / (double) sampleRate);
            break;
        }
        case P::bend: autoBend = 16.0f * clamp01 (x); break;
        case P::ntonrndmute: randomMute = x / 100.0f; break;
        case P::pos: hitPlace = 0.9f * x; break;
        case P::ntonrnd: randomHit = x / 100.0f; break;
        case P::compmixgain:
            makeupGain = x;
            updateCompressorGain();
            setCompressorTimes();
            break;
        case P::compmixratio:
            // Ratios below 1 are held at 1.
            compressor.setRatio (x > 1.0f ? x : 1.0f);
            setCompressorTimes();
            break;
        case P::compmixamount:
            compressorThresholdDb = x;
            updateCompressorGain();
            compressor.setThreshold (x);
            setCompressorTimes();
            break;
        case P::convowet: break; // "Diffuser" is the processor's convolution mix
        case P::KTt1: ktTuner = x; updateBaseDelay (baseTuner, x); break;
        case P::KTdamp: ktDamp = x; updateRimFilters (rimLowpass, x); break;
        case P::KThit: ktExciter = x; break;
        default: break;
    }
}

void DrumheadEngine::applyTone (float x) noexcept
{
    // The override replaces the parameter only while it is positive, so a value of 0 or −1
    // restores the parameter. At c = 0 the two cutoffs are 20 Hz and 400 Hz; at c = 1 they are
    // 4500 Hz and 8000 Hz.
    const float tone = ccToneOverride > 0.0f ? ccToneOverride : x;
    const double c = clamp01 ((double) tone);
    exciterFilter.setCutoff (20.0 * std::pow (225.0, c));
    exciterFilter.setResonance (0.8);
    edgeFilter.setCutoff (400.0 * std::pow (20.0, c), (double) sampleRate);
}

void DrumheadEngine::applySize (float x) noexcept
{
    const float s = diffuserReverb.setSize (x);
    // The same size goes to all three room axes, from 0 to 12, before the modes are recomputed.
    const double roomSize = 12.0 * (double) s;
    setRoomSizeX (room.get(), roomSize);
    setRoomSizeY (room.get(), roomSize);
    setRoomSizeZ (room.get(), roomSize);
    updateRoomModes (room.get());
}

void DrumheadEngine::applyBright (float x) noexcept
{
    diffuserReverb.setBright (x, sampleRate);
    // The room's decay and high decay share 0 to 5 as the value limited to 0..1.
    const double decay = 5.0 * clamp01 ((double) x);
    setDecayTime (room.get(), decay);
    setHighDecayTime (room.get(), decay);
    updateRoomModes (room.get());
}

// The gain is 10^(−threshold / 40) × make-up. A −12 dB threshold, for example, multiplies the
// make-up by about 2.
void DrumheadEngine::updateCompressorGain() noexcept
{
    // Automatic make-up for the threshold, flushed like every small gain.
    compressorGain = flush (juce::Decibels::decibelsToGain (-0.5f * compressorThresholdDb) * makeupGain,
                            kSmallValueThreshold);
}

void DrumheadEngine::setCompressorTimes() noexcept
{
    compressor.setAttack (0.0f);
    compressor.setRelease (25.0f);
}

void DrumheadEngine::setHighPassCutoff (double hz) noexcept
{
    // The coefficients are written into each section's existing storage, so
    // the exchange allocates nothing; the filter states carry on.
    const auto coefficients = juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass ((double) sampleRate, hz);
    // Both sections get the same high-pass coefficients, cascaded as the HP-24.
    for (auto& section : highPass)
        *section.coefficients = coefficients;
}

} // namespace tavrelin
