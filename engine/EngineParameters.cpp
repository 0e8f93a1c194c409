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
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

void DrumheadEngine::setParameter (int index, float x) noexcept
{
    if (index < 0 || index >= kEngineParameterCount)
        return;

    // Every mapping is idempotent and is rerun by each index that feeds it,
    // so a value that is bit for bit the one last applied changes nothing.
    const auto bits = bitsOf (x);
    if (applied[index] && appliedValues[index] == bits)
        return;
    applied[index] = true;
    appliedValues[index] = bits;

    switch (index)
    {
        case 0: baseTuner = x; updateBaseDelay (x, ktTuner); break;
        case 1: mainFeedback = 0.83f + 0.16999f * x; break;
        case 2: ratioMn = (double) x; updateModeRatios(); break;
        case 3: break; // "SJDamps" has no effect on the model
        case 4:
            middleNode = x > 0.0f;
            middleUnit.nodeMode = middleNode;
            break;
        case 5: break; // "Main LP" has no effect on the model
        case 6:
            ratioSet = truncateToInt (x + 0.5f);
            updateModeRatios();
            break;
        case 7: ratioRotation = (double) x; updateModeRatios(); break;
        case 8: reflectionSign = x > 0.0f ? -1.0f : 1.0f; break;
        case 9: useShelf = (x != 0.0f); updateRimFilters (rimLowpass, ktDamp); break;
        case 10: rimLowpass = x; updateRimFilters (x, ktDamp); break;
        case 11:
        {
            const double depth = (1.0 - std::pow (10.0, 0.05 * (double) x)) * 0.5;
            for (auto& unit : branchUnits)
                unit.shelfDepth = depth;
            break;
        }
        case 12:
        {
            const double hz = 10.0 * std::pow (120.0, clamp01 ((double) x));
            middleUnit.highPassA.setCutoff (hz, (double) sampleRate);
            middleUnit.highPassB.setCutoff (hz, (double) sampleRate);
            break;
        }
        case 13:
            malletLengthBase = truncateToInt (x * x * malletMax + malletMin);
            break;
        case 14: hardness = 8.0f * (x * x) + 0.1f; break;
        case 15: applyTone (x); break;
        case 16: centre = x; break;
        case 17: noise = 0.98f * (x * x); break;
        case 18:
        {
            const double hz = 20.0 * std::pow (400.0, clamp01 ((double) x));
            malletOutputFilter.setCutoff (hz, (double) sampleRate);
            noiseFilter.setCutoff (hz, (double) sampleRate);
            break;
        }
        case 19: break; // "Gate" has no effect on the model
        case 20: break; // "Env A" has no effect on the model
        case 21:
            gateSeconds = 4.0f * clamp01 (x * x);
            noiseEnvelope.setReleaseTime (gateSeconds);
            break;
        case 22:
        {
            const double hz = 100.0 * std::pow (86.0, clamp01 ((double) x));
            postFilter.setCutoff (hz);
            postFilter.setResonance (0.4);
            break;
        }
        case 23: hsGain = x * x; break;
        case 24: wetLevel = x * x; break;
        case 25: applySize (x); break;
        case 26: applyBright (x); break;
        case 27: roomMode = (x != 0.0f); break;
        case 28: dryLevel = clamp01 (x); break;
        case 29: setHighPassCutoff (20.0 * std::pow (75.0, clamp01 ((double) x))); break;
        case 30: level = 8.0f * (x * x); break;
        case 31: selfMod = 0.698f * (x * x * x); break;
        case 32: fineTune = x; updateBaseDelay (baseTuner, ktTuner); break;
        case 33:
        {
            const float doubled = 2.0f * std::pow (980.0f, 1.0f - clamp01 (x));
            setLineSmoothing ((double) doubled * kTwoPi / (double) sampleRate);
            break;
        }
        case 34: autoBend = 16.0f * clamp01 (x); break;
        case 35: randomMute = x / 100.0f; break;
        case 36: hitPlace = 0.9f * x; break;
        case 37: randomHit = x / 100.0f; break;
        case 38:
            makeupGain = x;
            updateCompressorGain();
            setCompressorTimes();
            break;
        case 39:
            compressor.setRatio (x > 1.0f ? x : 1.0f);
            setCompressorTimes();
            break;
        case 40:
            compressorThresholdDb = x;
            updateCompressorGain();
            compressor.setThreshold (x);
            setCompressorTimes();
            break;
        case 41: break; // "Diffuser" is the processor's convolution mix
        case 42: ktTuner = x; updateBaseDelay (baseTuner, x); break;
        case 43: ktDamp = x; updateRimFilters (rimLowpass, x); break;
        case 44: ktExciter = x; break;
        default: break;
    }
}

void DrumheadEngine::applyTone (float x) noexcept
{
    const float tone = ccToneOverride > 0.0f ? ccToneOverride : x;
    const double c = clamp01 ((double) tone);
    exciterFilter.setCutoff (20.0 * std::pow (225.0, c));
    exciterFilter.setResonance (0.8);
    edgeFilter.setCutoff (400.0 * std::pow (20.0, c), (double) sampleRate);
}

void DrumheadEngine::applySize (float x) noexcept
{
    const float s = diffuserReverb.setSize (x);
    const double roomSize = 12.0 * (double) s;
    setRoomSizeX (room.get(), roomSize);
    setRoomSizeY (room.get(), roomSize);
    setRoomSizeZ (room.get(), roomSize);
    updateRoomModes (room.get());
}

void DrumheadEngine::applyBright (float x) noexcept
{
    diffuserReverb.setBright (x, sampleRate);
    const double decay = 5.0 * clamp01 ((double) x);
    setDecayTime (room.get(), decay);
    setHighDecayTime (room.get(), decay);
    updateRoomModes (room.get());
}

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
    for (auto& section : highPass)
        *section.coefficients = coefficients;
}

} // namespace tavrelin
