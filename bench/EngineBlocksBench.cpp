// Cost per sample at 48 kHz of the engine's delay elements, mesh units and
// reverbs. Each iteration renders one block; "per_sample" is the time of one
// sample, the items rate its inverse.

#include "engine/DelayLine.h"
#include "engine/DiffuserReverb.h"
#include "engine/OnePoleFilter.h"
#include "engine/RoomFdn.h"
#include "engine/WaveguideUnit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace tavrelin
{
namespace
{

// The one sample rate used for every unit, cutoff and delay here.
constexpr float kRate = 48000.0f;
// Samples per iteration; countSamples multiplies the iteration count by it.
constexpr int kBlock = 256;

// The line smoothing the engine's prepare computes ("Smoothing" 0.457).
const double kLineSmoothing = (double) (2.0f * std::pow (980.0f, 0.543f)) * kTwoPi / (double) kRate;

// A base delay for note 48 (about 130.8 Hz) at 48 kHz.
constexpr double kNoteDelay = 48000.0 / 130.81;

// Linear congruential generator with a fixed seed, so every run feeds the same input sequence.
class Noise
{
public:
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 lie in [0, 2); subtracting 1 gives [-1, 1), scaled to
        // ±0.1. For example, state >> 8 = 8388608 gives 0.0.
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0) * 0.1f;
    }

private:
    std::uint32_t state = 12345u;
};

void countSamples (benchmark::State& state)
{
    const auto samples = (int64_t) state.iterations() * kBlock;
    state.SetItemsProcessed (samples);
    // kIsRate divides by the elapsed seconds, giving samples per second; kInvert turns that into
    // seconds per sample.
    state.counters["per_sample"] = benchmark::Counter ((double) samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void delayLineReadWrite (benchmark::State& state)
{
    auto line = std::make_unique<DelayLine>();
    line->smoothingCoeff = kLineSmoothing;
    Noise noise;
    float feedback = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            // Read before write, at a delay of about 366.9 samples (48000 / 130.81); the 0.5 loop
            // gain keeps the recirculating noise bounded.
            feedback = line->read (kNoteDelay) * 0.5f;
            line->write (noise.next() + feedback);
        }
        benchmark::DoNotOptimize (feedback);
    }
    countSamples (state);
}
BENCHMARK (delayLineReadWrite);

// Arg 0: the one-pole rim filter; arg 1: the allpass shelf.
void branchUnit (benchmark::State& state)
{
    auto unit = std::make_unique<BranchUnit>();
    unit->setSmoothingCoeff (kLineSmoothing);
    unit->baseDelay = kNoteDelay;
    unit->useShelf = state.range (0) != 0;
    unit->allpassCoeff = -0.3;
    unit->shelfDepth = 0.2;
    unit->rimLowpassFilter.setCutoff (6000.0, (double) kRate);
    unit->reflectionSign = -1.0f;
    Noise noise;
    float output = 0.0f;
    for (auto _ : state)
    {
        // Half of the branch's last output is fed back into its input, so the unit runs on a live
        // loop rather than on noise alone.
        for (int i = 0; i < kBlock; ++i)
            unit->processBranch (noise.next() + 0.5f * output, output, 0.71);
        benchmark::DoNotOptimize (output);
    }
    countSamples (state);
}
BENCHMARK (branchUnit)->ArgName ("shelf")->Arg (0)->Arg (1);

// Arg 0: transmitting centre; arg 1: node mode.
void middleUnit (benchmark::State& state)
{
    auto unit = std::make_unique<MiddleUnit>();
    unit->setSmoothingCoeff (kLineSmoothing);
    unit->baseDelay = kNoteDelay;
    unit->delayFactor = 1.2;
    unit->nodeMode = state.range (0) != 0;
    unit->highPassA.setCutoff (40.0, (double) kRate);
    unit->highPassB.setCutoff (40.0, (double) kRate);
    Noise noise;
    float toA = 0.0f, toB = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            unit->processMiddle (noise.next() - 0.5f * toB, toA, noise.next() - 0.5f * toA, toB, 0.8f, 0.9, 1.1);
        benchmark::DoNotOptimize (toA);
        benchmark::DoNotOptimize (toB);
    }
    countSamples (state);
}
BENCHMARK (middleUnit)->ArgName ("node")->Arg (0)->Arg (1);

// Arg: "Size" in percent ("Bright" at 0.5).
void diffuserReverb (benchmark::State& state)
{
    auto reverb = std::make_unique<DiffuserReverb>();
    reverb->updateCoefficients (kRate);
    reverb->clear();
    // The argument is in percent: 10 gives 0.1 and 100 gives 1.0.
    reverb->setSize ((float) state.range (0) / 100.0f);
    reverb->setBright (0.5f, kRate);
    Noise noise;
    float y = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            y = reverb->process (noise.next(), 0.5f, 1.0f);
        benchmark::DoNotOptimize (y);
    }
    countSamples (state);
}
BENCHMARK (diffuserReverb)->ArgName ("size%")->Arg (10)->Arg (100);

// Tuned as the engine does at construction, then the default "Size" 0.1.
void roomNetwork (benchmark::State& state)
{
    // Capacity of five seconds of samples: (int) (5 × 48000) = 240000.
    RoomFdnPtr room (createRoomFdn ((int) (5.0f * kRate)));
    tuneRoomFdnAsBuilt (room.get(), (double) kRate);

    const float x = 0.1f;
    // For x = 0.1: sqrt(1 − 0.01) ≈ 0.994987, 1 minus that ≈ 0.0050126, rounded through float,
    // times 12 ≈ 0.06015, applied to all three axes.
    const double roomSize = 12.0 * (double) (float) (1.0 - std::sqrt (1.0 - (double) (x * x)));
    setRoomSizeX (room.get(), roomSize);
    setRoomSizeY (room.get(), roomSize);
    setRoomSizeZ (room.get(), roomSize);
    // Called after the three size setters, so the modes reflect the new dimensions before any
    // sample is processed.
    updateRoomModes (room.get());

    Noise noise;
    double y = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBlock; ++i)
            y = processRoomFdn (room.get(), (double) noise.next());
        benchmark::DoNotOptimize (y);
    }
    countSamples (state);
}
BENCHMARK (roomNetwork);

} // namespace
} // namespace tavrelin
