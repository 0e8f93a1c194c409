// Cost of one drum engine on one core, driven as the processor drives it:
// all 45 parameters at the start of every block, then one renderSample per
// sample, with a strike every half second.
//
// Targets: at least 100 × real time at 48 kHz with 512-sample blocks and 60 ×
// with 64-sample blocks, in both reverb modes; construction plus the first
// prepare within 100 ms; prepare(…, false) within 10 ms; at most 200 MB.

#include "engine/DrumheadEngine.h"
#include "engine/EngineRate.h"
#include "engine/ParameterTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace tavrelin
{
namespace
{

// Resident set of the process in bytes.
double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

// One engine with the processor's per-block calls. With automation on, eight
// parameters (among them "Size" and "Bright", the costliest mappings, and
// "HP-24") move a little at every block, so none of their mappings
// can be skipped.
struct Player
{
    std::unique_ptr<DrumheadEngine> engine;
    float values[kNumParameters] {};
    float& value (ParameterIndex parameter) { return values[toIndex (parameter)]; }
    float rate;
    bool automate;
    long long blocks = 0;
    long long samplesToStrike = 0;
    int note = 0;

    Player (float sampleRate, float revType, bool automation)
        : rate (sampleRate), automate (automation)
    {
        restartRandomFraction();
        engine = std::make_unique<DrumheadEngine> (engineRateFor (rate));
        engine->seedGenerators (1);
        engine->prepare (rate, true);
        for (int i = 0; i < kNumParameters; ++i)
            values[i] = (float) kParameterTable[i].defaultValue;
        value (ParameterIndex::revmode) = revType;
        value (ParameterIndex::room) = 0.3f; // some reverb in the output
        value (ParameterIndex::suspwr) = 0.6f; // a longer ring than the default
    }

    void block (int size)
    {
        if (samplesToStrike <= 0)
        {
            engine->trigger (48 + (note++ % 24), 0.9f);
            samplesToStrike = (long long) (0.5f * rate);
        }
        samplesToStrike -= size;

        if (automate)
        {
            const float phase = (float) blocks * 0.01f;
            const float wobble = 0.5f + 0.4f * std::sin (phase);
            value (ParameterIndex::size) = 0.1f + 0.05f * wobble;
            value (ParameterIndex::roomfilt) = 0.3f + 0.4f * wobble;
            value (ParameterIndex::hp2hz) = 0.2f * wobble;
            value (ParameterIndex::t1) = (float) kBaseTunerDefault + 0.01f * wobble;
            value (ParameterIndex::lp1hz) = 0.4f + 0.2f * wobble;
            value (ParameterIndex::hittone) = 0.6f + 0.3f * wobble;
            value (ParameterIndex::lp2hz) = 0.4f + 0.2f * wobble;
            value (ParameterIndex::glide) = 0.4f + 0.1f * wobble;
        }
        for (int i = 0; i < kNumParameters; ++i)
            engine->setParameter (i, values[i]);

        float left = 0.0f, right = 0.0f;
        for (int i = 0; i < size; ++i)
        {
            engine->renderSample (left, right);
            benchmark::DoNotOptimize (left);
        }
        ++blocks;
    }
};

// Args: rate, Rev Type, block size, automation (0 or 1).
void BM_RealTimeFactor (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    const auto blockSize = (int) state.range (2);
    Player player (rate, (float) state.range (1), state.range (3) != 0);
    // The processor renders with denormals flushed; without that the room
    // network's decaying states would be timed on denormal arithmetic.
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
        player.block (blockSize);

    // Seconds of audio per second of CPU.
    state.counters["xRealTime"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                      benchmark::Counter::kIsRate);
    state.SetLabel (std::string (state.range (1) != 0 ? "room" : "diffuser")
                    + (state.range (3) != 0 ? ", automated" : ", steady"));
}
BENCHMARK (BM_RealTimeFactor)
    ->ArgNames ({ "rate", "revType", "block", "automation" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 }, { 64, 512 }, { 0, 1 } })
    ->MinTime (0.5);

// Construction plus the first prepare, as the processor does before audio
// starts; also the resident memory the engine adds.
void BM_ConstructAndPrepare (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    // A fixed threshold keeps every delay line in pages of its own: with the
    // allocator's adaptive threshold a rebuilt engine would reuse pages that
    // are already resident, and its growth would read far too low.
    mallopt (M_MMAP_THRESHOLD, 1 << 20);
    double grownBytes = 0.0;
    for (auto _ : state)
    {
        const double before = residentBytes();
        const auto start = std::chrono::steady_clock::now();
        auto engine = std::make_unique<DrumheadEngine> (engineRateFor (rate));
        engine->prepare (rate, true);
        const auto end = std::chrono::steady_clock::now();
        grownBytes = std::max (grownBytes, residentBytes() - before);
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["engineMB"] = grownBytes / 1.0e6;
}
BENCHMARK (BM_ConstructAndPrepare)
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (48000)
    ->Arg (96000)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (8);

// prepare after ten seconds of playing. Args: rate, updateCoefficients.
void BM_PrepareAfterPlaying (benchmark::State& state)
{
    const auto rate = (float) state.range (0);
    const bool update = state.range (1) != 0;
    Player player (rate, 0.0f, false);
    juce::ScopedNoDenormals noDenormals;
    const int blocksPerTenSeconds = (int) (10.0f * rate / 512.0f);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int b = 0; b < blocksPerTenSeconds; ++b)
            player.block (512);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        player.engine->prepare (update ? rate : 44100.0f, update);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK (BM_PrepareAfterPlaying)
    ->ArgNames ({ "rate", "update" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

} // namespace
} // namespace tavrelin
