#include "processor/Limiter.h"
#include "tests/processor/ProcessorRig.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace tavrelin::test
{
namespace
{

// Catches a limiter that lets a sample past ±1, changes one inside, or hands
// a not-a-number or an infinity on to the convolution and the device.
TEST (AudioBlock, LimiterKeepsEverySampleFiniteInsideUnitRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float in, out; };
    const Case cases[] = {
        { 1.7f, 1.0f }, { -3.0f, -1.0f }, { 0.5f, 0.5f }, { -0.25f, -0.25f }, { 1.0f, 1.0f }, { -1.0f, -1.0f },
        { 0.0f, 0.0f }, { 3e7f, 1.0f }, { -3e7f, -1.0f }, { FLT_MAX, 1.0f }, { -FLT_MAX, -1.0f },
        { nan, 0.0f }, { -nan, 0.0f }, { inf, 0.0f }, { -inf, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (limitSample (c.in), c.out) << c.in;
}

constexpr int kBlockSize = 512;

// Settings loud enough that the engine's output goes past full scale.
void makeLoud (ProcessorRig& rig)
{
    rig.set ("output", 1.0f);
    rig.set ("compmixgain", 2.0f);
    rig.set ("high", 1.0f);
}

// Catches anything between the engine and the output besides the limiter
// while "Diffuser" is 0: a skipped or doubled sample, channels swapped or
// mixed, parameter values handed to the engine before the block's notes
// instead of after them, or a convolution pass that leaks in.
TEST (AudioBlock, DiffuserAtZeroGivesExactlyTheLimitedEngineOutput)
{
    ProcessorRig rig;
    makeLoud (rig);

    // A second engine driven by hand the way a block drives it: notes first,
    // then the 45 values, then sample by sample.
    restartRandomFraction();
    DrumheadEngine reference (44100.0f);
    reference.prepare (44100.0f, true);
    reference.seedGenerators (ProcessorRig::kSeed);

    bool clipped = false;
    for (int b = 0; b < 12; ++b)
    {
        SCOPED_TRACE (b);
        const bool strike = b == 1;
        // A new mallet size in the strike's own block: the strike must still
        // use the previous one, as the notes act before the values arrive.
        if (strike)
            rig.set ("hitsize", 0.9f);
        const auto buffer = rig.block (kBlockSize, strike ? std::vector<Event> { noteOn (60, 127, 300) } : std::vector<Event> {});

        if (strike)
            reference.trigger (60, 1.0f);
        for (int i = 0; i < kNumParameters; ++i)
            reference.setParameter (i, rig.get (kParameterTable[i].paramID));
        for (int j = 0; j < kBlockSize; ++j)
        {
            float l = 0.0f, r = 0.0f;
            reference.renderSample (l, r);
            clipped = clipped || std::fabs (l) > 1.0f;
            ASSERT_EQ (buffer.getSample (0, j), limitSample (l)) << "sample " << j;
            ASSERT_EQ (buffer.getSample (1, j), limitSample (r)) << "sample " << j;
        }
    }
    EXPECT_TRUE (clipped) << "the comparison never reached the limiter";
}

// The processor's block sequence for the mix tests: a strike, a tail, and
// optionally a state load in the middle of the tail, which clears the model
// while the "Diffuser" keeps its own memory.
std::vector<juce::AudioBuffer<float>> play (float diffuser, bool stateLoadMidTail)
{
    ProcessorRig rig ({ 44100.0, kBlockSize, diffuser });
    makeLoud (rig);
    std::vector<juce::AudioBuffer<float>> blocks;
    for (int b = 0; b < 16; ++b)
    {
        if (stateLoadMidTail && b == 8)
        {
            juce::MemoryBlock state;
            rig.processor->getStateInformation (state);
            rig.processor->setStateInformation (state.getData(), (int) state.getSize());
        }
        blocks.push_back (rig.block (kBlockSize, b == 0 ? std::vector<Event> { noteOn (60, 127) } : std::vector<Event> {}));
    }
    return blocks;
}

// Catches a wrong mix law (gains, a missing factor 2 on the wet part, a dry
// part that is not scaled), a convolution fed with something other than the
// limited block, and a mix skipped while the model is silenced: after a state
// load in the middle of the tail only the "Diffuser" must go on sounding.
TEST (AudioBlock, DiffuserMixesDryAndConvolvedCopies)
{
    struct Case { float c; bool stateLoadMidTail; };
    const Case cases[] = { { 0.25f, false }, { 0.5f, false }, { 1.0f, false }, { 0.25f, true }, { 1.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.c);
        SCOPED_TRACE (c.stateLoadMidTail ? "state load mid-tail" : "plain");
        auto dry = play (0.0f, c.stateLoadMidTail);
        const auto mixed = play (c.c, c.stateLoadMidTail);

        // The same convolution as the processor's, prepared the same way.
        juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { 128 } };
        convolution.loadImpulseResponse (BinaryData::impulse_response_wav, BinaryData::impulse_response_wavSize,
                                         juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
                                         juce::dsp::Convolution::Normalise::yes);
        convolution.prepare ({ 44100.0, (juce::uint32) kBlockSize, 2 });
        convolution.reset();

        float worstError = 0.0f, tailPeak = 0.0f, dryTailPeak = 0.0f;
        bool wetDiffers = false;
        for (size_t b = 0; b < dry.size(); ++b)
        {
            juce::AudioBuffer<float> wet (dry[b]);
            juce::dsp::AudioBlock<float> block (wet);
            convolution.process (juce::dsp::ProcessContextReplacing<float> (block));

            for (int ch = 0; ch < 2; ++ch)
                for (int j = 0; j < kBlockSize; ++j)
                {
                    const float d = dry[b].getSample (ch, j), w = wet.getSample (ch, j), out = mixed[b].getSample (ch, j);
                    const float expected = d * (1.0f - c.c) + w * (2.0f * c.c);
                    worstError = std::fmax (worstError, std::fabs (out - expected));
                    wetDiffers = wetDiffers || std::fabs (w - d) > 1e-3f;
                    if (c.stateLoadMidTail && b == 8)
                    {
                        tailPeak = std::fmax (tailPeak, std::fabs (out));
                        dryTailPeak = std::fmax (dryTailPeak, std::fabs (d));
                    }
                }
        }
        EXPECT_LT (worstError, 1e-6f);
        EXPECT_TRUE (wetDiffers) << "the convolution did nothing";
        if (c.stateLoadMidTail)
        {
            EXPECT_EQ (dryTailPeak, 0.0f) << "the state load did not silence the model";
            EXPECT_GT (tailPeak, 1e-3f) << "the tail stopped with the model";
        }
    }
}

// Catches a block with one channel or none that writes past the buffer (the
// sanitizer build reports it) or disturbs the first channel, and a block
// without channels that skips the engine, so later blocks come out shifted.
TEST (AudioBlock, BuffersWithFewerThanTwoChannels)
{
    const std::vector<Event> strike { noteOn (60, 127) };

    ProcessorRig stereo ({ 44100.0, kBlockSize, 0.25f });
    ProcessorRig mono ({ 44100.0, kBlockSize, 0.25f });
    for (int b = 0; b < 8; ++b)
    {
        const auto s = stereo.block (kBlockSize, b == 0 ? strike : std::vector<Event> {});
        const auto m = mono.block (kBlockSize, b == 0 ? strike : std::vector<Event> {}, 1);
        ASSERT_TRUE (identical (channel (s, 0), channel (m, 0))) << "block " << b;
    }

    ProcessorRig reference;
    ProcessorRig silentFirst;
    reference.block (kBlockSize, strike);
    silentFirst.block (kBlockSize, strike, 0);
    EXPECT_EQ (silentFirst.engine().noteOffset, 0);
    for (int b = 1; b < 8; ++b)
        ASSERT_TRUE (identical (channel (reference.block (kBlockSize), 0), channel (silentFirst.block (kBlockSize), 0)))
            << "block " << b;
}

// Catches a block longer than the prepared maximum that overruns the
// "Diffuser" buffer or is mixed with misplaced pieces: it must sound like the
// same block from a processor prepared for its full length.
TEST (AudioBlock, BlockLongerThanPreparedIsProcessedInPieces)
{
    constexpr int kLong = 4096;
    for (const int prepared : { 512, 1000, 1 })
    {
        SCOPED_TRACE (prepared);
        ProcessorRig whole ({ 44100.0, kLong, 0.5f });
        ProcessorRig pieces ({ 44100.0, prepared, 0.5f });
        for (int b = 0; b < 3; ++b)
        {
            const auto expected = whole.block (kLong, b == 0 ? std::vector<Event> { noteOn (60, 127) } : std::vector<Event> {});
            const auto actual = pieces.block (kLong, b == 0 ? std::vector<Event> { noteOn (60, 127) } : std::vector<Event> {});
            float worst = 0.0f, loudest = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int j = 0; j < kLong; ++j)
                {
                    worst = std::fmax (worst, std::fabs (expected.getSample (ch, j) - actual.getSample (ch, j)));
                    loudest = std::fmax (loudest, std::fabs (expected.getSample (ch, j)));
                }
            EXPECT_LT (worst, 1e-5f) << "block " << b;
            if (b > 0)
            {
                EXPECT_GT (loudest, 1e-3f);
            }
        }
    }
}

// Catches a block of 0 samples that handles MIDI (nothing may act at a
// position outside the block), leaves events behind for the next block, or
// skips handing the parameter values to the engine.
TEST (AudioBlock, EmptyBlockPassesParametersButNoEvents)
{
    ProcessorRig rig;
    rig.set ("pos", 0.5f);
    const float velocityBefore = rig.engine().velocity;
    rig.block (0, { noteOn (60, 127) });
    EXPECT_TRUE (rig.lastMidiWasEmptied);
    EXPECT_EQ (rig.engine().hitPlace, 0.9f * 0.5f);
    EXPECT_EQ (rig.engine().velocity, velocityBefore);
    EXPECT_TRUE (allZero (rig.run (6, kBlockSize)));
}

} // namespace
} // namespace tavrelin::test
