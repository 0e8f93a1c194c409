#include "engine/DrumheadEngine.h"

#include <cmath>
#include <cstdint>

namespace tavrelin
{

DrumheadEngine::DrumheadEngine (float rate)
{
    prepare (rate, true);

    // The model starts tuned for note 48; the armed mallet never sounds, since
    // the owner's prepare clears it before any rendering.
    trigger (48, 0.9f);
    noteOff();

    room.reset (createRoomFdn ((int) (5.0f * rate)));
    tuneRoomFdnAsBuilt (room.get(), (double) rate);

    // The mallet bounds keep the construction rate for the engine's life.
    malletMin = 0.004f * sampleRate;
    malletMax = 0.056f * sampleRate;
}

DrumheadEngine::~DrumheadEngine() = default;

void DrumheadEngine::prepare (float rate, bool updateCoefficients)
{
    if (updateCoefficients)
    {
        sampleRate = rate < kMinSampleRate ? kMinSampleRate : rate;
        const double fs = (double) sampleRate;

        postFilter.setSampleRate (fs);
        exciterFilter.setSampleRate (fs);

        selfModFilter.setCutoff (5200.0, fs);
        malletOutputFilter.setCutoff (44.0, fs);
        noiseFilter.setCutoff (44.0, fs);
        autoBendFollower.setCutoff (25.0, fs);

        setLineSmoothing ((double) (2.0f * std::pow (980.0f, 0.543f)) * kTwoPi / fs);

        noiseEnvelope.prepare (sampleRate);
        noiseFollower.setCutoff (25.0, fs);
        meterEnvelope.prepare (sampleRate);
        meterFollower.setCutoff (25.0, fs);
        dcBlockers[0].setCutoff (44.0, fs);
        dcBlockers[1].setCutoff (44.0, fs);

        diffuserReverb.updateCoefficients (sampleRate);

        for (auto& section : highPass)
        {
            section.coefficients = juce::dsp::IIR::Coefficients<double>::makeHighPass (fs, 100.0);
            section.reset();
        }

        compressor.prepare ({ fs, 1024, 2 });

        // Every mapping depends on the rate: the next block runs them all.
        forgetAppliedValues();
    }

    // A recovery in progress ends here, with everything it would clear.
    if (recovering)
        finishRecovery();
    clearSoundState();
}

void DrumheadEngine::clearSoundState() noexcept
{
    listDelayMemory();
    delayMemorySweep.sweep (SIZE_MAX);
    clearStatesBesideDelayMemory();
}

void DrumheadEngine::listDelayMemory() noexcept
{
    delayMemorySweep.restart();
    for (auto& line : middleUnit.lines)
        delayMemorySweep.add (line);
    for (auto& unit : branchUnits)
        for (auto& line : unit.lines)
            delayMemorySweep.add (line);
    for (auto& line : diffuserReverb.reverbLines)
        delayMemorySweep.add (line);
    for (auto& diffuser : diffuserReverb.diffusers)
        delayMemorySweep.add (diffuser.buffer, sizeof diffuser.buffer);
}

void DrumheadEngine::clearStatesBesideDelayMemory() noexcept
{
    // Silencing the model clears everything that could hand back a remnant of
    // the waves in flight: without the ports, the shelf states and the middle
    // high-passes, the last strike rings on in the cleared lines.
    for (auto& junction : junctions)
        junction.clear();
    middleUnit.clearStates();
    for (auto& unit : branchUnits)
        unit.clearStates();

    edgeFilter.reset();
    selfModFilter.reset();
    malletOutputFilter.reset();
    noiseFilter.reset();
    autoBendFollower.reset();
    meterFollower.reset();
    dcBlockers[0].reset();
    dcBlockers[1].reset();
    exciterFilter.clear();
    postFilter.clear();

    diffuserReverb.clearStates();

    // The HP-24 sections as well: a low cut-off section whose states are
    // snapped at 1e-8 settles into a limit cycle near 1e-6, so a remnant kept
    // here would never fall silent.
    for (auto& section : highPass)
        section.reset();

    lastOutput = 0.0f;
    malletCounter = 0;
    malletActive = false;
}

void DrumheadEngine::setLineSmoothing (double coeff) noexcept
{
    middleUnit.setSmoothingCoeff (coeff);
    for (auto& unit : branchUnits)
        unit.setSmoothingCoeff (coeff);
}

void DrumheadEngine::setToneOverride (float value) noexcept
{
    ccToneOverride = value;
    applied[toIndex (ParameterIndex::hittone)] = false; // "Tone" takes the override at its next mapping
}

void DrumheadEngine::setPitchBend (int wheelValue) noexcept
{
    if (wheelValue == 8192)
    {
        pitchBend = 1.0;
        return;
    }
    pitchBend = std::pow (semitone, (wheelValue * 0.00012208 - 1.00002035) * (double) bendRange);
}

float DrumheadEngine::getMeterLevel() const noexcept
{
    return publishedMeterLevel.load (std::memory_order_relaxed);
}

int DrumheadEngine::getRatioIndex (int position) const noexcept
{
    if (position < 0 || position > 8)
        return 0;
    return publishedRatioIndexes[position].load (std::memory_order_relaxed);
}

void DrumheadEngine::publishRatioIndexes() noexcept
{
    for (int k = 0; k < 9; ++k)
        publishedRatioIndexes[k].store (ratioIndexes[k], std::memory_order_relaxed);
}

int DrumheadEngine::takeNonNumberReport() noexcept
{
    return nonNumberCount.exchange (0, std::memory_order_relaxed);
}

void DrumheadEngine::seedGenerators (juce::int64 seed) noexcept
{
    noiseRandom.setSeed (seed);
    gainRandom.setSeed (seed + 1);
    sustainRandom.setSeed (seed + 2);
    hitRandom.setSeed (seed + 3);
}

void DrumheadEngine::forgetAppliedValues() noexcept
{
    for (auto& flag : applied)
        flag = false;
}

} // namespace tavrelin
