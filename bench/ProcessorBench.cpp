// Real-time factor of the processor's audio block at 48 kHz: seconds of audio
// rendered per second of work ("x_realtime"), with a note struck every half
// second so the mesh, the exciter and the "Diffuser" all carry sound.
// Arguments: block size, "Diffuser" in percent.

#include "tests/support/PrivateProcessor.h"

#include <BinaryData.h>

#include <benchmark/benchmark.h>

namespace tavrelin
{
namespace
{

constexpr double kRate = 48000.0;

void reportRealTime (benchmark::State& state, int blockSize)
{
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / kRate,
                                                       benchmark::Counter::kIsRate);
}

void processBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const float diffuser = (float) state.range (1) / 100.0f;

    test::PrivateProcessor rig;
    auto& processor = rig.processor;
    auto* convowet = processor->parameters.getParameter ("convowet");
    convowet->setValueNotifyingHost (convowet->convertTo0to1 (diffuser));
    processor->prepareToPlay (kRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int blocksPerNote = juce::jmax (1, (int) (kRate / 2) / blockSize);
    int block = 0;
    const int notes[] = { 36, 48, 55, 60, 67, 72 };

    midi.ensureSize (64);

    for (auto _ : state)
    {
        // Adding one event to a buffer with room for it costs next to nothing
        // beside a block; pausing the clock for it would cost more.
        if (block % blocksPerNote == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, notes[(block / blocksPerNote) % 6], (juce::uint8) 110), 0);
        ++block;

        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealTime (state, blockSize);
}

BENCHMARK (processBlock)
    ->ArgNames ({ "block", "diffuser%" })
    ->Args ({ 64, 0 })
    ->Args ({ 64, 25 })
    ->Args ({ 512, 0 })
    ->Args ({ 512, 25 })
    ->Unit (benchmark::kMicrosecond);

// The idle instrument as the stand-alone app runs it on a 48 kHz device with
// 256-frame periods: the state a fresh app restores (every default, the room
// network as "Rev Type", "Diffuser" at 0.25), no note at all. Blocks of
// silence still run the room network's sample step (unless it rests), the
// mesh and the "Diffuser" convolution; this is what the app costs while
// nothing plays.
void idleBlock (benchmark::State& state)
{
    constexpr int blockSize = 256;
    test::PrivateProcessor rig;
    auto& processor = rig.processor;
    processor->prepareToPlay (kRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealTime (state, blockSize);
}

BENCHMARK (idleBlock)->Unit (benchmark::kMicrosecond);

// The "Diffuser" convolution alone, set up as the processor sets it up, on a
// block of noise: the share of the block's cost that is the framework's.
void diffuserConvolution (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { 128 } };
    convolution.loadImpulseResponse (BinaryData::impulse_response_wav, BinaryData::impulse_response_wavSize,
                                     juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
                                     juce::dsp::Convolution::Normalise::yes);
    convolution.prepare ({ kRate, (juce::uint32) blockSize, 2 });
    convolution.reset();

    juce::AudioBuffer<float> noise (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < blockSize; ++j)
            noise.setSample (ch, j, random.nextFloat() - 0.5f);

    // The audio block runs the convolution with denormals flushed, too.
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        juce::dsp::AudioBlock<float> block (buffer);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTime (state, blockSize);
}

BENCHMARK (diffuserConvolution)->ArgName ("block")->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);

} // namespace
} // namespace tavrelin
