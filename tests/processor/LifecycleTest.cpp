#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace tavrelin::test
{
namespace
{

// Catches a rebuild on every prepare (hundreds of megabytes each time), a
// missed rebuild when the engine rate changes, and a rate test that is not an
// exact comparison. The engine's mallet bounds keep the rate it was built
// with, so they tell which rate that was.
TEST (ProcessorLifecycle, EngineIsRebuiltOnlyWhenItsRateChanges)
{
    struct Step { double deviceRate; int builds; float engineRate; };
    struct Case { const char* name; std::vector<Step> steps; };
    const Case cases[] = {
        { "44.1 kHz keeps the constructor's engine", { { 44100.0, 1, 44100.0f } } },
        { "48 kHz family, then 88.2 kHz",
          { { 48000.0, 2, 48000.0f }, { 96000.0, 2, 48000.0f }, { 88200.0, 3, 44100.0f } } },
        { "only exact multiples of 48 kHz", { { 47999.5, 1, 44100.0f }, { 44100.0, 1, 44100.0f } } },
        { "the same rate twice", { { 192000.0, 2, 48000.0f }, { 192000.0, 2, 48000.0f } } },
        { "other rates", { { 32000.0, 1, 44100.0f }, { 384000.0, 2, 48000.0f }, { 176400.0, 3, 44100.0f },
                          { 144000.0, 3, 44100.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorRig rig;
        for (const auto& step : c.steps)
        {
            rig.prepare (step.deviceRate, 256);
            SCOPED_TRACE (step.deviceRate);
            EXPECT_EQ (rig.processor->getEngineBuildCount(), step.builds);
            ASSERT_NE (rig.processor->getEngine(), nullptr);
            // 0.056 s of mallet: 2688 samples at 48 kHz, 2469.6 at 44.1 kHz.
            EXPECT_EQ (rig.engine().malletMax, step.engineRate == 48000.0f ? 2688.0f : 2469.6f);
            EXPECT_EQ (rig.engine().sampleRate, (float) step.deviceRate) << "engine not prepared for the device rate";
        }
    }
}

// Catches a prepare that skips the engine when the rate is unchanged: the
// second prepare must still silence the ringing model and restart the
// "Diffuser" tail.
TEST (ProcessorLifecycle, PrepareAtTheSameRateSilencesEngineAndDiffuser)
{
    ProcessorRig rig ({ 44100.0, 512, 0.5f });
    ASSERT_GT (peak (rig.run (6, 512, { noteOn (60, 127) })), 0.0f);

    rig.prepare (44100.0, 512);
    EXPECT_EQ (rig.processor->getEngineBuildCount(), 1);
    EXPECT_TRUE (allZero (rig.run (4, 512)));
    EXPECT_GT (peak (rig.run (6, 512, { noteOn (60, 127) })), 0.0f) << "no sound after the second prepare";
}

// Catches a release that leaves the model ringing into the next start.
TEST (ProcessorLifecycle, ReleaseResourcesSilencesTheEngine)
{
    ProcessorRig rig;
    ASSERT_GT (peak (rig.run (6, 512, { noteOn (60, 127) })), 0.0f);
    rig.processor->releaseResources();
    EXPECT_TRUE (allZero (rig.run (4, 512)));
}

struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++changes; }
    int changes = 0;
};

// Catches a program interface that offers more than the one program, or a
// setCurrentProgram that tells the host about a change that did not happen.
TEST (ProcessorLifecycle, OneProgramAndNoNotificationForTheCurrentOne)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    ChangeCounter counter;
    p.addListener (&counter);

    EXPECT_EQ (p.presetName, "no name");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");

    p.setCurrentProgram (0);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    p.setCurrentProgram (1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (p.getCurrentProgram(), 1);
    p.removeListener (&counter);
}

std::string repeat (const std::string& s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// Catches a write past the 128 slots or past a slot's 288 bytes (the
// sanitizer build reports both), a long name cut inside a UTF-8 sequence, and
// a cut that spills into the neighbouring slot.
TEST (ProcessorLifecycle, ProgramNamesStayInsideTheirSlots)
{
    ProcessorRig rig;
    auto& p = *rig.processor;

    struct Case { const char* what; std::string name; std::string stored; };
    const std::string euro = "\xE2\x82\xAC", eAcute = "\xC3\xA9", clef = "\xF0\x9D\x84\x9E";
    const Case cases[] = {
        { "short", "Snare", "Snare" },
        { "exactly 287 bytes", repeat ("a", 287), repeat ("a", 287) },
        { "288 bytes of ASCII", repeat ("b", 288), repeat ("b", 287) },
        { "far too long", repeat ("c", 1000), repeat ("c", 287) },
        { "two-byte character across the end", repeat ("d", 286) + eAcute, repeat ("d", 286) },
        { "three-byte character across the end", repeat ("e", 285) + euro + "x", repeat ("e", 285) },
        { "four-byte character across the end", repeat ("f", 284) + clef, repeat ("f", 284) },
        { "multi-byte characters that fit", repeat (euro, 95) + "ab", repeat (euro, 95) + "ab" },
    };

    p.changeProgramName (1, "neighbour");
    for (const auto& c : cases)
    {
        p.changeProgramName (0, juce::String::fromUTF8 (c.name.c_str()));
        EXPECT_EQ (p.getProgramName (0).toStdString(), c.stored) << c.what;
        EXPECT_EQ (p.getProgramName (1), "neighbour") << c.what;
    }

    p.changeProgramName (127, "last");
    EXPECT_EQ (p.getProgramName (127), "last");
    for (int index : { -1, 128, 100000 })
    {
        p.changeProgramName (index, "outside");
        EXPECT_EQ (p.getProgramName (index), "") << index;
    }
    EXPECT_EQ (p.getProgramName (127), "last");
}

// Catches an allocation failure that leaves the processor through an
// exception (the app would die) or leaves it with a dangling engine, and a
// failure that is not reported. Afterwards the processor must be silent, drop
// notes from every thread, answer the panel's and the app's reads without
// the engine, and build the engine again at the next prepare.
TEST (ProcessorLifecycle, FailedEngineBuildLeavesSilentProcessorThatRecovers)
{
    struct Case { const char* what; int failingBuild; double failingRate; };
    const Case cases[] = {
        { "at construction", 1, 44100.0 },
        { "at a rebuild for a new rate", 2, 48000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int attempts = 0, failedAttempts = 0;
        bool failing = true;
        std::unique_ptr<ProcessorRig> rig;
        ASSERT_NO_THROW (rig = std::make_unique<ProcessorRig> (ProcessorRig::Setup { 44100.0, 512, 0.25f },
                                                               [&] (TavrelinAudioProcessor::Options& o) {
            o.makeEngine = [&] (float rate) -> std::unique_ptr<DrumheadEngine> {
                if (++attempts >= c.failingBuild && failing)
                {
                    ++failedAttempts;
                    throw std::bad_alloc();
                }
                return std::make_unique<DrumheadEngine> (rate);
            };
        }));
        ASSERT_NO_THROW (rig->prepare (c.failingRate, 512));

        auto& p = *rig->processor;
        EXPECT_EQ (p.getEngine(), nullptr);
        EXPECT_GE (failedAttempts, 1);
        EXPECT_EQ ((int) rig->failures.size(), failedAttempts) << "a failed build went unreported";
        p.handleMidiMessage (message (noteOn (60, 127)));
        EXPECT_TRUE (allZero (rig->run (4, 512, { noteOn (60, 127) })));
        // The panel's timer and the app's warning keep reading.
        EXPECT_EQ (p.getMeterLevel(), 0.0f);
        EXPECT_FALSE (p.getRatioIndexes().has_value());
        EXPECT_EQ (p.takeNonNumberReport(), 0);
        p.releaseResources();
        p.setStateInformation (nullptr, 0);

        failing = false;
        rig->prepare (c.failingRate, 512);
        ASSERT_NE (p.getEngine(), nullptr) << "no second attempt at the next prepare";
        EXPECT_EQ ((int) rig->failures.size(), failedAttempts);
        EXPECT_GT (peak (rig->run (6, 512, { noteOn (60, 127) })), 0.0f);
    }
}

} // namespace
} // namespace tavrelin::test
