#include "processor/Limiter.h"
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrelin::test
{
namespace
{

// Catches a value the framework passes through unchecked (a non-number, an
// infinity, a value far out of range) that reaches the engine and leaves it
// silent for good, or reaches the "Diffuser" mix: after the default comes
// back, the next note must sound, finite and within full scale.
TEST (OutputSafety, BadValuesOnEveryParameterNeverSilenceTheInstrument)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f, -1e30f };
    constexpr int kBlock = 256;

    ProcessorRig rig;
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto* parameter = rig.processor->parameters.getParameter (kParameterTable[i].paramID);
        for (const float bad : badValues)
        {
            SCOPED_TRACE (juce::String (kParameterTable[i].name) + " given " + juce::String (bad));
            parameter->setValueNotifyingHost (bad);
            const auto during = rig.run (2, kBlock, { noteOn (48, 120) });
            EXPECT_EQ (rig.engine().takeNonNumberReport(), 0) << "the engine should run on the last good value";
            EXPECT_TRUE (allFinite (during));
            EXPECT_LE (peak (during), 1.0f);

            parameter->setValueNotifyingHost (parameter->getDefaultValue());
            const auto after = rig.run (4, kBlock, { noteOn (48, 120) });
            EXPECT_TRUE (allFinite (after));
            EXPECT_LE (peak (after), 1.0f);
            EXPECT_GT (peak (after), 0.01f) << "the note after the default came back should sound";
        }
    }
}

// Catches a "Diffuser" mix that goes past full scale: the dry copy is limited,
// but dry and wet together can sum beyond it. Seeded random automation of
// every parameter within its range, with notes of every strength.
TEST (OutputSafety, RandomAutomationStaysWithinFullScale)
{
    constexpr int kBlock = 512;
    constexpr double kRate = 48000.0;
    ProcessorRig rig ({ kRate, kBlock, 0.25f });
    // With this seed the mix reaches 1.116 without the limit after it.
    juce::Random random (2);

    float highest = 0.0f;
    bool finite = true;
    const int numBlocks = (int) (8.0 * kRate / kBlock);
    for (int b = 0; b < numBlocks; ++b)
    {
        for (int k = 0; k < 3; ++k)
        {
            auto* parameter = rig.processor->parameters.getParameter (kParameterTable[random.nextInt (kNumParameters)].paramID);
            // The ends of a range often, since loud settings lie there.
            const int pick = random.nextInt (3);
            parameter->setValueNotifyingHost (pick == 2 ? random.nextFloat() : (float) pick);
        }
        std::vector<Event> events;
        if (b % 12 == 0)
            events.push_back (noteOn (30 + random.nextInt (60), 1 + random.nextInt (127)));
        const auto buffer = rig.block (kBlock, events);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto samples = channel == 0 ? test::channel (buffer, 0) : test::channel (buffer, 1);
            finite = finite && allFinite (samples);
            highest = std::fmax (highest, peak (samples));
        }
    }
    EXPECT_TRUE (finite);
    EXPECT_LE (highest, 1.0f);
}

// Catches channels that keep what the device or host left in them: a silent
// instrument must give silence on every channel, the two it writes and any
// beyond them.
TEST (OutputSafety, EveryChannelIsWritten)
{
    for (const float diffuser : { 0.0f, 0.5f })
    {
        ProcessorRig rig ({ 44100.0, 256, diffuser });
        juce::AudioBuffer<float> buffer (6, 256);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.75f, buffer.getNumSamples());
        juce::MidiBuffer midi;
        rig.processor->processBlock (buffer, midi);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            EXPECT_EQ (buffer.getMagnitude (channel, 0, buffer.getNumSamples()), 0.0f) << "channel " << channel;
    }
}

// Catches a limit after the mix that changes samples within full scale, or
// lets one past it or a non-number through.
TEST (OutputSafety, FullScaleClampChangesNothingWithinRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float in, out; };
    const Case cases[] = {
        { 1e-10f, 1e-10f }, { -3e-8f, -3e-8f }, { 0.999999f, 0.999999f }, { -1.0f, -1.0f }, { 1.0f, 1.0f },
        { 1.318f, 1.0f }, { -1.0000001f, -1.0f }, { 1e30f, 1.0f }, { inf, 0.0f }, { -inf, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (clampToFullScale (c.in), c.out) << c.in;
}

} // namespace
} // namespace tavrelin::test
