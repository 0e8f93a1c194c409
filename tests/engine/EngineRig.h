#pragma once

#include "engine/DrumheadEngine.h"
#include "engine/ParameterTable.h"
#include "tests/support/TestSignals.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace tavrelin::test
{

// (parameter, value) pairs that replace the table defaults.
using Settings = std::vector<std::pair<ParameterIndex, float>>;

// Drives one engine the way the processor does: every block starts with all
// 45 parameter values, then renders sample by sample. Each rig restarts the
// room network's random sequence and seeds the engine's generators, so two
// rigs built alike render the same samples whatever ran before them.
struct EngineRig
{
    static constexpr int kBlockSize = 64;
    static constexpr juce::int64 kSeed = 20240611;

    std::unique_ptr<DrumheadEngine> engine;
    float values[kNumParameters] {};
    float& value (ParameterIndex parameter) { return values[toIndex (parameter)]; }

    explicit EngineRig (float constructionRate = 44100.0f, float runRate = 44100.0f, const Settings& settings = {})
    {
        restartRandomFraction();
        engine = std::make_unique<DrumheadEngine> (constructionRate);
        engine->seedGenerators (kSeed);
        engine->prepare (runRate, true);
        for (int i = 0; i < kNumParameters; ++i)
            values[i] = (float) kParameterTable[i].defaultValue;
        set (settings);
        applyParameters();
    }

    void set (const Settings& settings)
    {
        for (const auto& [parameter, v] : settings)
            value (parameter) = v;
    }

    void applyParameters()
    {
        for (int i = 0; i < kNumParameters; ++i)
            engine->setParameter (i, values[i]);
    }

    // Mono output; fails the calling test if the two channels ever differ.
    std::vector<float> render (int numSamples)
    {
        std::vector<float> out ((size_t) numSamples);
        for (int start = 0; start < numSamples; start += kBlockSize)
        {
            applyParameters();
            const int end = start + kBlockSize < numSamples ? start + kBlockSize : numSamples;
            for (int i = start; i < end; ++i)
            {
                float left = 0.0f, right = 0.0f;
                engine->renderSample (left, right);
                out[(size_t) i] = left;
                if (! sameBits (left, right))
                    channelsDiffered = true;
            }
        }
        return out;
    }

    std::vector<float> strike (int note, int numSamples, float velocity = 1.0f)
    {
        engine->trigger (note, velocity);
        return render (numSamples);
    }

    int seconds (double s) const { return (int) (s * engine->sampleRate); }

    static bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof a) == 0;
    }

    bool channelsDiffered = false;
};

} // namespace tavrelin::test
