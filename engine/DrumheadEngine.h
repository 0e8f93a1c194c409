#pragma once

#include "engine/DiffuserReverb.h"
#include "engine/EnvelopeGenerator.h"
#include "engine/MemorySweep.h"
#include "engine/OnePoleFilter.h"
#include "engine/ParameterTable.h"
#include "engine/ResonantLowpass.h"
#include "engine/RoomFdn.h"
#include "engine/ScatteringJunction.h"
#include "engine/WaveguideUnit.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tavrelin
{

constexpr float kMinSampleRate = 16000.0f;

// One monophonic physical model of a struck drum head: exciter, waveguide
// mesh, saturation and emphasis, reverb, HP-24, level, compressor and DC
// blocker, rendered one sample at a time, the same value on both channels.
//
// Everything but getMeterLevel, getRatioIndex and takeNonNumberReport runs on
// the audio thread, or while rendering is stopped. The engine takes no lock;
// its memory is fixed at construction.
class DrumheadEngine
{
public:
    explicit DrumheadEngine (float sampleRate);
    ~DrumheadEngine();

    DrumheadEngine (const DrumheadEngine&) = delete;
    DrumheadEngine& operator= (const DrumheadEngine&) = delete;

    void prepare (float sampleRate, bool updateCoefficients);
    void setParameter (int index, float value) noexcept;
    void trigger (int noteNumber, float velocity) noexcept;
    void noteOff() noexcept;
    void renderSample (float& left, float& right) noexcept;
    void setToneOverride (float value) noexcept;
    void setPitchBend (int wheelValue) noexcept;

    // An output that is not finite means a state holds a non-number or an
    // infinity. The engine then recovers: it renders silence (0 on both
    // channels, the meter at 0) while it clears its delay memory, and drops
    // the notes that arrive meanwhile; then it starts again with a clean
    // sound state and the parameters' mappings in place. A prepare ends it
    // at once. Each renderSample call clears kRecoveryBytesPerSample bytes,
    // about what an ordinary sample costs, of at most 19 lines of 8 MiB, the
    // diffusers' 48 KiB and, when the room network went non-finite, its 15
    // lines (28.8 MB at most): the silence lasts at most 91,911 samples.
    static constexpr std::size_t kRecoveryBytesPerSample = 2048;
    bool isRecovering() const noexcept { return recovering; }

    // Message-thread readers: copies the audio thread publishes, never torn.
    float getMeterLevel() const noexcept;
    int getRatioIndex (int position) const noexcept;

    // Counts rendered samples that were not a number since the last call; the
    // audio thread only raises the count, the message thread shows the warning.
    int takeNonNumberReport() noexcept;

    // Restarts the four noise and jitter generators from fixed seeds, so a
    // rendering can be repeated sample for sample.
    void seedGenerators (juce::int64 seed) noexcept;

    //==========================================================================
    // The model's state. Public so that tests can read what the mappings set
    // and can plant a state to start from (a non-number in the mesh, say).
    // The processor and the editor never write it; they read only through
    // the message-thread readers above.

    // Rates, tuning and mode ratios
    float sampleRate = 44100.0f;
    static constexpr double semitone = 1.0594630943592953;
    int noteOffset = 60;
    float baseTuner = 0.0f, ktTuner = 0.0f, fineTune = 0.0f;
    double baseDelay = 4.0;
    double pitchBend = 1.0;
    static constexpr float bendRange = 2.0f;
    int ratioSet = 0;
    double ratioRotation = 0.1;
    double ratioMn = 1.0;
    double middleRatio = 1.0;
    double unitRatios[7] = { 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 };
    int ratioIndexes[9] = {};
    float rimLowpass = 0.0f, ktDamp = 0.5f;
    bool useShelf = false;

    // Exciter
    float velocity = 0.0f;
    float hardness = 1.0f;
    float noise = 0.0f;
    float centre = 0.0f;
    float hitPlace = 0.0f;
    int malletLengthBase = 4;
    int malletLength = 4;
    int malletCounter = 0;
    bool malletActive = false;
    float malletMin = 352.8f, malletMax = 2028.6f;
    float ktExciter = 0.0f;
    float gateSeconds = 1.0f;
    int gateCountdown = 2;
    float ccToneOverride = -1.0f;
    ResonantLowpass exciterFilter;
    OnePoleFilter edgeFilter, noiseFilter, malletOutputFilter;
    juce::Random noiseRandom, gainRandom, sustainRandom;
    EnvelopeGenerator noiseEnvelope;

    // Mesh: junction A joins units 0, 1, 2, 3 and junction B units 2, 4, 5, 6;
    // unit 2 is the middle unit, the others are branches.
    ScatteringJunction junctions[2];
    MiddleUnit middleUnit;
    BranchUnit branchUnits[6];
    float mainFeedback = 1.0f;
    float reflectionSign = -1.0f;
    bool middleNode = false;
    float selfMod = 0.0f;
    OnePoleFilter selfModFilter;
    float lastOutput = 0.0f;
    float autoBend = 0.0f;
    OnePoleFilter autoBendFollower;
    float randomMute = 0.0f, randomHit = 0.0f;
    float muteOffset = 0.0f, hitOffset = 0.0f;
    juce::Random hitRandom;

    // Post-processing, reverb and output
    float hsGain = 0.0f;
    ResonantLowpass postFilter;
    bool roomMode = false;
    float wetLevel = 0.0f, dryLevel = 1.0f;
    DiffuserReverb diffuserReverb;
    RoomFdnPtr room;
    juce::dsp::IIR::Filter<double> highPass[2];
    float level = 0.0f;
    OnePoleFilter meterFollower, noiseFollower;
    EnvelopeGenerator meterEnvelope;
    juce::dsp::Compressor<float> compressor;
    float makeupGain = 1.0f;
    float compressorThresholdDb = 0.0f;
    float compressorGain = 1.0f; // make-up gain, recomputed when its inputs change
    OnePoleFilter dcBlockers[2];

    // Branch unit by its mesh number (0, 1, 3, 4, 5 or 6).
    BranchUnit& branch (int unit) noexcept { return branchUnits[unit < 2 ? unit : unit - 1]; }

    float processDiffuserReverb (float input) noexcept { return diffuserReverb.process (input, wetLevel, dryLevel); }
    float processRoomReverb (float input) noexcept;

private:
    void updateModeRatios() noexcept;
    void updateBaseDelay (float tuner, float keyTrackPercent) noexcept;
    void updateRimFilters (float lowpassAmount, float keyTrackPercent) noexcept;
    void setLineSmoothing (double coeff) noexcept;
    void setCompressorTimes() noexcept;
    void updateCompressorGain() noexcept;
    void setHighPassCutoff (double hz) noexcept;
    void applySize (float x) noexcept;
    void applyBright (float x) noexcept;
    void applyTone (float x) noexcept;

    struct ExciterOutput { float strike; float body; };
    ExciterOutput processExciter() noexcept;

    // One list of the delay memory, the largest part of the sound state by
    // far: prepare clears it at once, a recovery in slices.
    MemorySweep delayMemorySweep;
    void listDelayMemory() noexcept;
    void clearSoundState() noexcept;
    void clearStatesBesideDelayMemory() noexcept;

    bool recovering = false;
    bool recoveryClearsRoom = false;
    void beginRecovery() noexcept;
    void renderRecoverySample (float& left, float& right) noexcept;
    void finishRecovery() noexcept;
    void publishRatioIndexes() noexcept;

    // Parameter values of the last mapping run; a value that did not change
    // (bit for bit) skips its mapping, whose result would be the same.
    std::uint32_t appliedValues[kNumParameters] = {};
    bool applied[kNumParameters] = {};
    void forgetAppliedValues() noexcept;

    std::atomic<float> publishedMeterLevel { 0.0f };
    std::atomic<int> publishedRatioIndexes[9] = {};
    std::atomic<int> nonNumberCount { 0 };
};

} // namespace tavrelin
