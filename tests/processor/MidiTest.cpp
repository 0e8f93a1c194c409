#include "processor/ControllerToneRelay.h"
#include "processor/MidiInbox.h"
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tavrelin::test
{
namespace
{

// Long enough for a strike to come out of the mesh.
constexpr int kBlocks = 6, kBlockSize = 512;

Event raw (std::vector<juce::uint8> bytes, int position = 0)
{
    return { std::move (bytes), position };
}

// Catches a handler that strikes on messages that must not sound: note-on
// with velocity 0 is a note-off, notes outside 24..84 only restart the meter,
// and controllers other than 1, program changes and pressure do nothing.
TEST (MidiHandling, OnlyNoteOnsInsideTheRangeSound)
{
    struct Case { const char* what; std::vector<Event> events; bool sounds; };
    const Case cases[] = {
        { "note 60", { noteOn (60, 100) }, true },
        { "lowest note 24", { noteOn (24, 100) }, true },
        { "highest note 84", { noteOn (84, 100) }, true },
        { "velocity 0", { noteOn (60, 0) }, false },
        { "note 10", { noteOn (10, 100) }, false },
        { "note 85", { noteOn (85, 100) }, false },
        { "note off", { raw ({ 0x80, 60, 64 }) }, false },
        { "controller 7", { raw ({ 0xB0, 7, 100 }) }, false },
        { "program change", { raw ({ 0xC0, 5 }) }, false },
        { "polyphonic pressure", { raw ({ 0xA0, 60, 100 }) }, false },
        { "channel pressure", { raw ({ 0xD0, 100 }) }, false },
        { "pitch wheel", { raw ({ 0xE0, 0, 127 }) }, false },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig;
        const auto out = rig.run (kBlocks, kBlockSize, c.events);
        EXPECT_EQ (peak (out) > 0.0f, c.sounds) << c.what;
        EXPECT_EQ (rig.processor->getCurrentProgram(), 0) << c.what;
    }
}

// Catches events handled at their own position instead of the block's start,
// an event at the block length that slips through, and channel filtering:
// every accepted event must give exactly the output of a note-on on channel 1
// at position 0.
TEST (MidiHandling, EveryEventOfABlockActsAtItsStartOnAnyChannel)
{
    ProcessorRig reference;
    const auto expected = reference.run (kBlocks, kBlockSize, { noteOn (60, 100) });
    ASSERT_GT (peak (expected), 0.0f);

    struct Case { const char* what; Event event; bool acts; };
    const Case cases[] = {
        { "position 100", noteOn (60, 100, 100), true },
        { "last position", noteOn (60, 100, kBlockSize - 1), true },
        { "channel 16", noteOn (60, 100, 0, 16), true },
        { "channel 10", noteOn (60, 100, 0, 10), true },
        { "position = block length", noteOn (60, 100, kBlockSize), false },
        { "position past the block", noteOn (60, 100, kBlockSize + 40), false },
    };
    for (const auto& c : cases)
    {
        ProcessorRig rig;
        const auto out = rig.run (kBlocks, kBlockSize, { c.event });
        EXPECT_TRUE (rig.lastMidiWasEmptied) << c.what;
        if (c.acts)
            EXPECT_TRUE (identical (out, expected)) << c.what;
        else
            EXPECT_TRUE (allZero (out)) << c.what;
    }
}

// Catches events of one position handled out of buffer order, and notes from
// other threads handled after the block's own events (the inbox must come
// first). The engine's note offset tells which note struck last.
TEST (MidiHandling, InboxFirstThenBlockEventsInOrder)
{
    ProcessorRig rig;
    rig.block (kBlockSize, { noteOn (40, 100, 7), noteOn (70, 100, 7) });
    EXPECT_EQ (rig.engine().noteOffset, 10);

    std::thread keyboard ([&] { rig.processor->handleMidiMessage (message (noteOn (30, 100))); });
    keyboard.join();
    rig.block (kBlockSize, { noteOn (50, 100) });
    EXPECT_EQ (rig.engine().noteOffset, -10);
}

struct ValueChanges : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override {}
    int count = 0;
};

// Catches controller 1 that misses the engine's override or the "Tone"
// parameter, a value that is not d2 / 127, a data byte whose top bit leaks
// into the value, and a change that reaches the host twice when it comes
// from outside the audio thread or never when it comes in a block.
TEST (MidiHandling, Controller1SetsToneOverrideAndParameterOnce)
{
    struct Case { const char* what; std::vector<juce::uint8> bytes; bool fromAudioThread; float value; };
    const Case cases[] = {
        { "127 in a block", { 0xB0, 1, 127 }, true, 1.0f },
        { "64 in a block", { 0xB5, 1, 64 }, true, 64.0f / 127.0f },
        { "0 in a block", { 0xBF, 1, 0 }, true, 0.0f },
        { "top bit set in a block", { 0xB0, 0x81, 0xFF }, true, 1.0f },
        { "64 from the keyboard", { 0xB0, 1, 64 }, false, 64.0f / 127.0f },
        { "0 from the keyboard", { 0xB0, 1, 0 }, false, 0.0f },
        { "top bit set from the keyboard", { 0xB0, 1, 0x81 }, false, 1.0f / 127.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorRig rig;
        rig.set ("hittone", 0.3f);
        ValueChanges changes;
        auto* tone = rig.processor->parameters.getParameter ("hittone");
        tone->addListener (&changes);

        if (c.fromAudioThread)
            rig.block (64, { raw (c.bytes) });
        else
        {
            rig.processor->handleMidiMessage (juce::MidiMessage (c.bytes.data(), (int) c.bytes.size()));
            EXPECT_EQ (rig.get ("hittone"), c.value) << "the knob should follow at once";
            rig.block (64);
        }
        EXPECT_EQ (rig.engine().ccToneOverride, c.value) << "the override should act within the block";
        // The host learns of a change made on the audio thread from the
        // message thread: notifying takes the framework's listener locks.
        if (c.fromAudioThread)
        {
            EXPECT_EQ (changes.count, 0) << "the audio thread should leave the notification to the message thread";
        }
        rig.processor->deliverControllerTone();

        EXPECT_EQ (rig.get ("hittone"), c.value);
        EXPECT_EQ (changes.count, 1);
        tone->removeListener (&changes);
    }
}

// Catches a relay that wakes the idle app 50 times a second, one that
// misses the first change after a rest or lets a moving controller stutter
// at the resting rate, and one that never comes back to rest.
TEST (ControllerToneRelay, PollsOftenWhileTheControllerMovesAndSeldomAtRest)
{
    juce::AudioParameterFloat tone (juce::ParameterID { "hittone", 0 }, "Tone", juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f);
    ControllerToneRelay relay (tone);
    EXPECT_EQ (relay.getTimerInterval(), 50);
    relay.timerCallback();
    EXPECT_EQ (relay.getTimerInterval(), 50);
    EXPECT_EQ (tone.get(), 1.0f);

    for (const int value : { 64, 0, 127 })
    {
        SCOPED_TRACE (value);
        relay.post (value);
        relay.timerCallback();
        EXPECT_FLOAT_EQ (tone.get(), (float) value / 127.0f);
        EXPECT_EQ (relay.getTimerInterval(), 20);
        for (int tick = 1; tick < 50; ++tick)
            relay.timerCallback();
        EXPECT_EQ (relay.getTimerInterval(), 20) << "at rest before a second without a change";
        relay.timerCallback();
        EXPECT_EQ (relay.getTimerInterval(), 50);
    }
}

// Catches a wheel value put together from the wrong bytes or with the top bit
// of a data byte: centre must give exactly 1, the ends about two semitones.
TEST (MidiHandling, PitchWheelRetunesTheEngine)
{
    struct Case { std::vector<juce::uint8> bytes; double factor; double tolerance; };
    const Case cases[] = {
        { { 0xE0, 0, 64 }, 1.0, 0.0 },
        { { 0xEF, 0x80, 0xC0 }, 1.0, 0.0 },
        { { 0xE0, 0, 0 }, 0.8908966, 5e-7 },
        { { 0xE3, 127, 127 }, 1.1224642, 5e-7 },
    };
    for (const auto& c : cases)
    {
        ProcessorRig rig;
        rig.block (64, { raw (c.bytes) });
        EXPECT_NEAR (rig.engine().pitchBend, c.factor, c.tolerance) << (int) c.bytes[1] << " " << (int) c.bytes[2];
    }
}

// Catches reads past a short message, data bytes taken with their top bit
// (a velocity above 1, a note number above 127), and system-exclusive data
// read as a channel message; through the block and through the inbox alike.
TEST (MidiHandling, ShortAndMalformedMessagesDoNoHarm)
{
    struct Case { const char* what; std::vector<juce::uint8> bytes; bool sounds; };
    const Case cases[] = {
        { "status only", { 0x90 }, false },
        { "note-on without velocity", { 0x90, 60 }, false },
        { "controller without value", { 0xB0, 1 }, false },
        { "wheel without high byte", { 0xE0, 0 }, false },
        { "lone data bytes", { 60, 100 }, false },
        { "system exclusive", { 0xF0, 0x90, 60, 100, 0xF7 }, false },
        { "velocity byte with top bit", { 0x90, 60, 0xFF }, true },
        { "note byte with top bit", { 0x90, 0x80 | 60, 100 }, true },
    };

    for (const bool throughInbox : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            SCOPED_TRACE (throughInbox ? "through the inbox" : "in the block");
            ProcessorRig rig;
            const float velocityBefore = rig.engine().velocity;
            std::vector<float> out;
            if (throughInbox)
            {
                rig.processor->handleMidiMessage (juce::MidiMessage (c.bytes.data(), (int) c.bytes.size()));
                out = rig.run (kBlocks, kBlockSize);
            }
            else
                out = rig.run (kBlocks, kBlockSize, { raw (c.bytes) });

            EXPECT_EQ (peak (out) > 0.0f, c.sounds);
            EXPECT_LE (rig.engine().velocity, 1.0f);
            if (c.sounds)
                EXPECT_EQ (rig.engine().noteOffset, 0);
            else
                EXPECT_EQ (rig.engine().velocity, velocityBefore);
            EXPECT_EQ (rig.get ("hittone"), 1.0f);
        }
    }
}

// Catches notes from the keyboard (message thread) or the demo player (timer
// thread) that act late, twice, or differently from the same note arriving in
// a block.
TEST (MidiHandling, NotesFromOtherThreadsActAtTheStartOfTheNextBlock)
{
    ProcessorRig reference;
    const auto expected = reference.run (kBlocks, kBlockSize, { noteOn (60, 100) });

    for (const bool fromOwnThread : { false, true })
    {
        ProcessorRig rig;
        if (fromOwnThread)
        {
            std::thread timer ([&] { rig.processor->handleMidiMessage (message (noteOn (60, 100))); });
            timer.join();
        }
        else
            rig.processor->handleMidiMessage (message (noteOn (60, 100)));

        EXPECT_TRUE (identical (rig.run (kBlocks, kBlockSize), expected)) << (fromOwnThread ? "timer thread" : "message thread");
    }
}

// Catches a note that waited in the inbox across a prepare or a release and
// strikes a freshly started engine.
TEST (MidiHandling, PrepareAndReleaseDiscardWaitingNotes)
{
    for (const bool release : { false, true })
    {
        ProcessorRig rig;
        rig.processor->handleMidiMessage (message (noteOn (60, 127)));
        if (release)
            rig.processor->releaseResources();
        else
            rig.prepare (44100.0, kBlockSize);
        EXPECT_TRUE (allZero (rig.run (kBlocks, kBlockSize))) << (release ? "release" : "prepare");
    }
}

// Catches an inbox that blocks or overwrites waiting messages when full,
// loses their order or bytes, or stays jammed after it is drained.
TEST (MidiHandling, FullInboxDropsNewMessagesAndKeepsTheOldOnes)
{
    MidiInbox inbox;
    // The fill starts part-way round the ring, so the full drain spans its end.
    const juce::uint8 warmUp[3] = { 0x80, 0, 0 };
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (inbox.post (warmUp, 3));
    inbox.discardAll();
    int accepted = 0;
    for (int i = 0; i < 4 * MidiInbox::kCapacity; ++i)
    {
        const juce::uint8 bytes[3] = { 0x90, (juce::uint8) (i % 128), (juce::uint8) (i / 128 + 1) };
        if (! inbox.post (bytes, 3))
            break;
        ++accepted;
    }
    EXPECT_GE (accepted, MidiInbox::kCapacity - 1);
    EXPECT_LE (accepted, MidiInbox::kCapacity);

    const juce::uint8 late[3] = { 0x90, 1, 1 };
    EXPECT_FALSE (inbox.post (late, 3));

    int drained = 0;
    bool inOrder = true;
    inbox.drain ([&] (const MidiInbox::Message& m) {
        inOrder = inOrder && m.size == 3 && m.bytes[0] == 0x90 && m.bytes[1] == drained % 128 && m.bytes[2] == drained / 128 + 1;
        ++drained;
    });
    EXPECT_EQ (drained, accepted);
    EXPECT_TRUE (inOrder);

    const juce::uint8 shortMessage[1] = { 0x90 };
    EXPECT_TRUE (inbox.post (shortMessage, 1));
    int shortOnes = 0;
    inbox.drain ([&] (const MidiInbox::Message& m) { EXPECT_EQ (m.size, 1); ++shortOnes; });
    EXPECT_EQ (shortOnes, 1);
}

// Catches a handler on another thread that touches an engine while the
// message thread replaces it (the sanitizer build reports the use after
// free), and a flood from that thread that blocks or breaks the audio path.
TEST (MidiHandling, NotesFromAnotherThreadNeverMeetAnEngineBeingRebuilt)
{
    ProcessorRig rig;
    std::atomic<bool> stop { false };
    std::atomic<int> sent { 0 };
    std::thread player ([&] {
        while (! stop.load())
        {
            rig.processor->handleMidiMessage (message (noteOn (36 + sent.load() % 40, 100)));
            rig.processor->handleMidiMessage (juce::MidiMessage::controllerEvent (1, 1, sent.load() % 128));
            ++sent;
        }
    });

    while (sent.load() == 0)
        std::this_thread::yield();

    for (const double rate : { 48000.0, 44100.0, 96000.0, 88200.0 })
    {
        rig.prepare (rate, 256);
        for (int b = 0; b < 4; ++b)
        {
            const auto buffer = rig.block (256);
            for (int j = 0; j < buffer.getNumSamples(); ++j)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, j)));
        }
    }
    stop = true;
    player.join();
    EXPECT_EQ (rig.processor->getEngineBuildCount(), 5);
}

} // namespace
} // namespace tavrelin::test
