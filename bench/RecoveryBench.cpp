// The audio blocks after a non-finite output, against ordinary ones: the
// engine clears its delay memory before it sounds again, and no block of
// that clearing may cost more than the device leaves for one block.
//
// One run per repetition: the processor plays (a note every half second)
// until every delay line has been written all the way round, first with the
// diffuser reverb so its lines fill too, then with the room network; then an
// infinity planted in the room network spoils the next output, the worst
// case, since the network must be cleared as well. Every block is timed:
// "ordinary" over the second of playing before the fault, "recovery" from
// the block of the fault to the one in which the engine is done clearing.
// The iteration time is the longest recovery block. Arguments: device rate,
// block size. Times in microseconds.

#include "engine/DelayLine.h"
#include "engine/DrumheadEngine.h"
#include "tests/support/PrivateProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace tavrelin
{
namespace
{

// Block times in microseconds, with the figures a deadline cares about. The
// machine's other work lands in a few blocks of either kind, so the 99th
// percentile shows the blocks' own cost next to the longest.
struct BlockTimes
{
    std::vector<double> times;

    void add (double microseconds) { times.push_back (microseconds); }

    double mean() const
    {
        return times.empty() ? 0.0 : std::accumulate (times.begin(), times.end(), 0.0) / (double) times.size();
    }

    double percentile (double p)
    {
        if (times.empty())
            return 0.0;
        std::sort (times.begin(), times.end());
        return times[(size_t) std::floor (p * (double) (times.size() - 1))];
    }

    void report (benchmark::State& state, const std::string& name)
    {
        state.counters[name + "_mean_us"] = mean();
        state.counters[name + "_p99_us"] = percentile (0.99);
        state.counters[name + "_longest_us"] = percentile (1.0);
    }
};

struct Player
{
    TavrelinAudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int blocksPerNote;
    int block = 0;

    Player (TavrelinAudioProcessor& p, double rate, int blockSize)
        : processor (p), buffer (2, blockSize), blocksPerNote (std::max (1, (int) (rate / 2) / blockSize))
    {
        midi.ensureSize (64);
    }

    // One block; returns its time in microseconds.
    double play()
    {
        static constexpr int notes[] = { 36, 48, 55, 60, 67, 72 };
        if (block % blocksPerNote == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, notes[(block / blocksPerNote) % 6], (juce::uint8) 110), 0);
        ++block;
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return std::chrono::duration<double, std::micro> (end - start).count();
    }

    void playFor (int samples)
    {
        for (int done = 0; done < samples; done += buffer.getNumSamples())
            play();
    }
};

void setParameter (TavrelinAudioProcessor& processor, const char* paramID, float value)
{
    auto* parameter = processor.parameters.getParameter (paramID);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void recoveryBlocks (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    BlockTimes ordinary, recovery;
    int silentBlocks = 0;
    for (auto _ : state)
    {
        test::PrivateProcessor rig;
        auto& processor = *rig.processor;
        processor.prepareToPlay (rate, blockSize);
        Player player (processor, rate, blockSize);

        setParameter (processor, "revmode", 0.0f);
        player.playFor (kDelayLineSize + blockSize);
        setParameter (processor, "revmode", 1.0f);
        player.playFor ((int) rate);

        for (int done = 0; done < (int) rate; done += blockSize)
            ordinary.add (player.play());

        auto& engine = *processor.getEngine();
        engine.room->dampers.state[3] = -std::numeric_limits<double>::infinity();
        double longest = 0.0;
        int blocks = 0;
        for (bool recovering = true; recovering; ++blocks)
        {
            const double time = player.play();
            recovery.add (time);
            longest = std::max (longest, time);
            recovering = engine.isRecovering();
        }
        silentBlocks = blocks;
        state.SetIterationTime (longest * 1.0e-6);
    }

    ordinary.report (state, "ordinary");
    recovery.report (state, "recovery");
    state.counters["recovery_blocks"] = silentBlocks;
    state.counters["deadline_us"] = 1.0e6 * blockSize / rate;
}

BENCHMARK (recoveryBlocks)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 48000, 256 })
    ->Args ({ 192000, 256 })
    ->UseManualTime()
    ->Iterations (3)
    ->Unit (benchmark::kMicrosecond);

} // namespace
} // namespace tavrelin
