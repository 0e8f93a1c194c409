#include "tests/support/TemporaryFolder.h"
#include "tests/editor/demo/MidiBytes.h"
#include "tests/editor/demo/PlayerRig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tavrelin::test
{
namespace
{

class MidiFilePlayerTest : public testing::Test
{
protected:
    void SetUp() override { keyboard.addListener (&log); }
    void TearDown() override
    {
        keyboard.removeListener (&log);
        folder.deleteRecursively();
    }

    juce::File fileWith (const std::vector<FileEvent>& events, int endTick)
    {
        const auto file = folder.getChildFile ("rools1.mid");
        writeMidiFile (file, events, endTick);
        return file;
    }

    // Ticks by hand on this thread, noting the position each tick starts at.
    void tick (MidiFilePlayer& player, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            log.position = player.elapsedMs.load();
            player.runOneTick();
        }
    }

    tavrelin::test::TemporaryFolder temporary;
    const juce::File& folder = temporary.get();
    juce::MidiKeyboardState keyboard;
    NoteLog log;
};

struct Sent
{
    int position;
    int note;
    bool on;
};

struct TimingCase
{
    const char* name;
    std::vector<FileEvent> events;
    int endTick;
    double tempoFactor;
    int ticks;
    std::vector<Sent> expected;
};

// Ticks: 1024 per second. With tempo factor f an event at tick t is due at
// the whole milliseconds of f * 1000 * t / 1024.
const TimingCase kTimingCases[] = {
    { "due window at tempo 2.0: 0.5 s is due at 1000 ms and sent at 995; two passes",
      { { 512, 60, 100, true }, { 768, 60, 64, false }, { 900, 61, 64, false } }, 1024, 2.0, 800,
      { { 995, 60, true }, { 1495, 60, false }, { 995, 60, true }, { 1495, 60, false } } },
    { "an event at 0 goes on the first tick",
      { { 0, 60, 100, true }, { 256, 60, 64, false }, { 512, 61, 64, false } }, 1024, 2.0, 2,
      { { 0, 60, true } } },
    { "three at once with a window of three ticks (due 500) go on consecutive ticks",
      { { 256, 60, 100, true }, { 256, 62, 100, true }, { 256, 64, 100, true },
        { 512, 60, 64, false }, { 520, 62, 64, false }, { 530, 64, 64, false }, { 600, 65, 64, false } },
      1024, 2.0, 380,
      { { 495, 60, true }, { 500, 62, true }, { 505, 64, true },
        { 995, 60, false }, { 1010, 62, false }, { 1030, 64, false } } },
    { "three at once due at 0: the third waits for the next pass",
      { { 0, 60, 100, true }, { 0, 62, 100, true }, { 0, 64, 100, true }, { 512, 66, 64, false } },
      1024, 1.0, 200,
      { { 0, 60, true }, { 5, 62, true }, { 0, 64, true } } },
    { "three at once due at 501 (not a multiple of 5): the third waits for the next pass",
      { { 257, 60, 100, true }, { 257, 62, 100, true }, { 257, 64, 100, true }, { 900, 66, 64, false } },
      1024, 2.0, 400,
      { { 500, 60, true }, { 505, 62, true } } },
    { "loop of 1 s at tempo 1.0: due 995 is sent at 990, due 996 never, and the index waits on it",
      { { 1019, 60, 100, true }, { 1020, 62, 100, true }, { 1021, 60, 64, false }, { 1022, 62, 64, false } },
      1024, 1.0, 600,
      { { 990, 60, true } } },
    { "the last event is never sent; the first waits for the position to come round",
      { { 0, 60, 100, true }, { 256, 60, 64, false }, { 512, 62, 100, true } }, 1024, 1.0, 350,
      { { 0, 60, true }, { 245, 60, false }, { 0, 60, true }, { 245, 60, false } } },
    { "a single event is sent on every tick of its window",
      { { 256, 60, 100, true } }, 1024, 2.0, 400,
      { { 495, 60, true }, { 500, 60, true }, { 505, 60, true } } },
    { "a note-on of velocity 0 is sent as a note-off",
      { { 0, 60, 100, true }, { 256, 60, 0, true }, { 512, 61, 64, false } }, 1024, 2.0, 120,
      { { 0, 60, true }, { 495, 60, false } } },
    { "every note goes to channel 1 whatever the file's channel",
      { { 0, 40, 100, true, 10 }, { 256, 40, 64, false, 10 }, { 300, 41, 100, true, 16 }, { 400, 41, 64, false, 16 } },
      1024, 1.0, 100,
      { { 0, 40, true }, { 245, 40, false }, { 290, 41, true } } },
};

TEST_F (MidiFilePlayerTest, TimingTable)
{
    for (const auto& c : kTimingCases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiKeyboardState state;
        NoteLog caseLog;
        state.addListener (&caseLog);
        {
            MidiFilePlayer player (state, fileWith (c.events, c.endTick));
            player.restartAtTempo (c.tempoFactor);
            for (int i = 0; i < c.ticks; ++i)
            {
                caseLog.position = player.elapsedMs.load();
                player.runOneTick();
            }
        }
        state.removeListener (&caseLog);

        const auto sent = caseLog.get();
        std::vector<Sent> got;
        for (const auto& s : sent)
        {
            got.push_back ({ s.position, s.note, s.on });
            EXPECT_EQ (s.channel, 1);
        }
        ASSERT_EQ (got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ (got[i].position, c.expected[i].position) << "entry " << i;
            EXPECT_EQ (got[i].note, c.expected[i].note) << "entry " << i;
            EXPECT_EQ (got[i].on, c.expected[i].on) << "entry " << i;
        }
    }
}

// The position counts 5 ms ticks and returns to 0 at the loop end: at tempo
// 1.0 and a 1 s loop it runs 0, 5, ..., 990 and then 0 again.
TEST_F (MidiFilePlayerTest, PositionReturnsToZeroAtTheLoopEnd)
{
    MidiFilePlayer player (keyboard, fileWith ({ { 0, 60, 100, true }, { 100, 60, 0, false } }, 1024));
    EXPECT_DOUBLE_EQ (player.getLoopLength(), 1.0);
    player.restartAtTempo (1.0);

    std::vector<int> positions;
    for (int i = 0; i < 201; ++i)
    {
        positions.push_back (player.elapsedMs);
        player.runOneTick();
    }
    EXPECT_EQ (positions[198], 990);
    EXPECT_EQ (positions[199], 0);
    EXPECT_EQ (*std::max_element (positions.begin(), positions.end()), 990);
}

TEST_F (MidiFilePlayerTest, VelocityIsTheByteOver127)
{
    MidiFilePlayer player (keyboard, fileWith ({ { 0, 60, 127, true }, { 10, 60, 32, false }, { 20, 61, 1, true }, { 30, 62, 0, false } }, 1024));
    tick (player, 12);
    const auto sent = log.get();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_FLOAT_EQ (sent[0].velocity, 1.0f);
    EXPECT_FLOAT_EQ (sent[1].velocity, 32.0f / 127.0f);
    EXPECT_FLOAT_EQ (sent[2].velocity, 1.0f / 127.0f);
}

// A speed change restarts the sequence at its first event and sets the new
// tempo, whether or not the player runs.
TEST_F (MidiFilePlayerTest, SpeedChangeRestartsAtTheFirstEvent)
{
    MidiFilePlayer player (keyboard, fileWith ({ { 0, 60, 100, true }, { 100, 60, 64, false }, { 200, 62, 100, true },
                                                 { 300, 62, 64, false }, { 400, 63, 64, false } }, 1024));
    EXPECT_DOUBLE_EQ (player.tempoFactor, 2.0);
    tick (player, 60);
    EXPECT_EQ (player.eventIndex, 2);
    EXPECT_EQ (player.elapsedMs, 300);

    player.restartAtTempo (0.4);
    EXPECT_EQ (player.eventIndex, 0);
    EXPECT_EQ (player.elapsedMs, 0);
    EXPECT_DOUBLE_EQ (player.tempoFactor, 0.4);

    const auto before = log.size();
    tick (player, 1);
    ASSERT_EQ (log.size(), before + 1);
    EXPECT_EQ (log.get().back().note, 60);
}

// Catches a hanging note: once stopped, nothing of channel 1 is left on and
// no tick sends anything more. Run against the real timer, many times.
TEST_F (MidiFilePlayerTest, StopLeavesNoNoteOn)
{
    // A strike every 10 ms (tempo 1.0), each released 5 ms later.
    std::vector<FileEvent> events;
    for (int i = 0; i < 90; ++i)
    {
        const int note = 40 + i % 40;
        events.push_back ({ i * 10240 / 1000 + 0, note, 100, true });
        events.push_back ({ i * 10240 / 1000 + 5, note, 64, false });
    }
    MidiFilePlayer player (keyboard, fileWith (events, 1024));
    player.restartAtTempo (1.0);

    for (int round = 0; round < 20; ++round)
    {
        const auto before = log.size();
        player.startPlayback();
        // Waits, without a clock, until the timer has sent something.
        for (int spin = 0; log.size() < before + 3 && spin < 200000000; ++spin)
            juce::Thread::yield();
        player.stopPlayback();
        ASSERT_GE (log.size(), before + 3) << "the timer sent nothing";

        EXPECT_FALSE (player.isPlaying());
        EXPECT_FALSE (anyNoteOn (keyboard)) << "round " << round;
        const auto afterStop = log.size();
        for (int spin = 0; spin < 1000; ++spin)
            juce::Thread::yield();
        EXPECT_EQ (log.size(), afterStop);
    }
}

// Catches a tick reading the events after they are gone: the player is
// destroyed while its timer runs.
TEST_F (MidiFilePlayerTest, DestroyedWhilePlaying)
{
    const auto file = fileWith ({ { 0, 60, 100, true }, { 10, 60, 64, false }, { 20, 61, 100, true }, { 30, 61, 64, false }, { 40, 62, 1, false } }, 64);
    for (int round = 0; round < 10; ++round)
    {
        auto player = std::make_unique<MidiFilePlayer> (keyboard, file);
        player->restartAtTempo (0.4);
        player->startPlayback();
        const auto before = log.size();
        for (int spin = 0; log.size() == before && spin < 200000000; ++spin)
            juce::Thread::yield();
        player.reset();
    }
    SUCCEED();
}

// A file that cannot give any track yields a player with no events that
// starts, ticks and stops without sending anything.
TEST_F (MidiFilePlayerTest, UnreadableFilesGiveAnEmptyPlayer)
{
    juce::MemoryOutputStream good;
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
        track.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 200);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        midi.writeTo (good, 0);
    }
    const juce::MemoryBlock goodBytes (good.getData(), good.getDataSize());

    const auto headerOnly = [] (int tracks)
    {
        juce::MemoryOutputStream out;
        out.write ("MThd", 4);
        out.writeIntBigEndian (6);
        out.writeShortBigEndian (1);
        out.writeShortBigEndian ((short) tracks);
        out.writeShortBigEndian (480);
        return out.getMemoryBlock();
    };
    auto notATrack = headerOnly (1);
    {
        juce::MemoryOutputStream out (notATrack, true);
        out.write ("XTrk", 4);
        out.writeIntBigEndian (4);
        out.writeIntBigEndian (0);
    }

    struct Case
    {
        const char* name;
        std::function<juce::File (const juce::File&)> make;
    };
    const Case cases[] = {
        { "missing", [] (const juce::File& f) { return f; } },
        { "empty", [] (const juce::File& f) { f.create(); return f; } },
        { "truncated", [&] (const juce::File& f) { f.replaceWithData (goodBytes.getData(), goodBytes.getSize() - 7); return f; } },
        { "cut inside the header", [&] (const juce::File& f) { f.replaceWithData (goodBytes.getData(), 10); return f; } },
        { "not a MIDI file", [] (const juce::File& f) { f.replaceWithText ("MThd is not enough\n"); return f; } },
        { "no track", [&] (const juce::File& f) { const auto b = headerOnly (0); f.replaceWithData (b.getData(), b.getSize()); return f; } },
        { "a track promised but missing", [&] (const juce::File& f) { const auto b = headerOnly (1); f.replaceWithData (b.getData(), b.getSize()); return f; } },
        { "only an unknown chunk", [&] (const juce::File& f) { f.replaceWithData (notATrack.getData(), notATrack.getSize()); return f; } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); return f; } },
    };

    // The well-formed file itself is read, so the cases below fail for
    // their own fault alone.
    {
        const auto f = folder.getChildFile ("good.mid");
        f.replaceWithData (goodBytes.getData(), goodBytes.getSize());
        MidiFilePlayer player (keyboard, f);
        EXPECT_EQ (player.getNoteEvents().size(), 3);
    }

    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto caseFolder = folder.getChildFile ("case" + juce::String (index++));
        caseFolder.createDirectory();
        const auto file = c.make (caseFolder.getChildFile ("rools1.mid"));
        MidiFilePlayer player (keyboard, file);
        EXPECT_EQ (player.getNoteEvents().size(), 0);
        EXPECT_DOUBLE_EQ (player.getLoopLength(), 0.0);

        const auto before = log.size();
        tick (player, 50);
        EXPECT_EQ (player.eventIndex, 0);
        EXPECT_EQ (player.elapsedMs, 0);
        player.startPlayback();
        player.stopPlayback();
        EXPECT_EQ (log.size(), before);
    }
}

// The player's own constructor reads "rools1.mid" from the working
// directory, which the processor sets to the data folder.
TEST_F (MidiFilePlayerTest, ReadsTheDemoFileFromTheWorkingDirectory)
{
    fileWith ({ { 0, 60, 100, true }, { 100, 60, 64, false }, { 200, 61, 64, false } }, 1024);
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
    MidiFilePlayer player (keyboard);
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (player.getNoteEvents().size(), 3);
    EXPECT_DOUBLE_EQ (player.getLoopLength(), 1.0);
}

// Note and velocity bytes above 127 stand in a file as easily as good ones;
// the keyboard state would drop such a note number, and hand such a
// velocity, above 1, to its listeners. What the player sends is logged in
// place of the keyboard state, so that a note it should not send is seen.
// At tempo 0 every tick sends the next event.
TEST_F (MidiFilePlayerTest, OnlyValidNotesAreSent)
{
    TrackBytes track;
    track.event (0, { 0x90, 60, 100 }).event (1, { 0x90, 200, 100 }).event (1, { 0x90, 61, 200 });
    track.event (1, { 0x80, 60, 200 }).event (1, { 0x90, 62, 90 }).event (1, { 0x90, 62, 0 });
    track.event (1, { 0x80, 200, 64 }).event (1, { 0x90, 63, 127 }).event (1, { 0x80, 63, 64 }).end (100);
    MidiFilePlayer player (keyboard, writeBytes (folder.getChildFile ("rools1.mid"), midiFile (0, 480, { track })), log.asSeams());
    ASSERT_EQ (player.getNoteEvents().size(), 9);
    player.restartAtTempo (0.0);
    tick (player, 8);

    const struct { int note; bool on; float velocity; } expected[] = {
        { 60, true, 100.0f / 127.0f }, { 60, false, 1.0f }, { 62, true, 90.0f / 127.0f }, { 62, false, 0.0f }, { 63, true, 1.0f },
    };
    const auto sent = log.get();
    ASSERT_EQ (sent.size(), std::size (expected));
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ (sent[i].note, expected[i].note) << "entry " << i;
        EXPECT_EQ (sent[i].on, expected[i].on) << "entry " << i;
        EXPECT_FLOAT_EQ (sent[i].velocity, expected[i].velocity) << "entry " << i;
    }
}

// Damaged files of every kind, each played through once: whatever they
// hold, the player sends note numbers from 0 to 127 and velocities from 0
// to 1, as seen before the keyboard state.
TEST_F (MidiFilePlayerTest, DamagedFilesSendOnlyValidNotes)
{
    std::mt19937 random (99);
    for (int round = 0; round < 300; ++round)
    {
        MidiFilePlayer player (keyboard, writeBytes (folder.getChildFile ("rools1.mid"), randomDamagedMidiFile (random)), log.asSeams());
        player.restartAtTempo (0.0);
        tick (player, player.getNoteEvents().size());
    }

    const auto sent = log.get();
    EXPECT_GT (sent.size(), 3000u);
    for (const auto& s : sent)
    {
        ASSERT_TRUE (juce::isPositiveAndBelow (s.note, 128)) << s.note;
        ASSERT_LE (s.velocity, 1.0f);
        ASSERT_GE (s.velocity, 0.0f);
        if (s.on)
        {
            ASSERT_GT (s.velocity, 0.0f);
        }
    }
}

// A named pipe called rools1.mid would hold the reading until a writer
// came, and the panel waits for the reading when it goes, so closing the
// window would hang: only a regular file is read. (The wait is bounded only
// so that a player that waits on the pipe fails here instead of hanging;
// the pipe's other end is then opened and closed to let the reading go.)
TEST_F (MidiFilePlayerTest, ANamedPipeIsNeverRead)
{
    const auto fifo = folder.getChildFile ("rools1.mid");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    juce::WaitableEvent read;
    int events = -1;
    std::thread panel ([&]
                       {
                           MidiFilePlayer player (keyboard, fifo);
                           events = player.getNoteEvents().size();
                           read.signal();
                       });
    const bool readAtOnce = read.wait (60000);
    if (! readAtOnce)
    {
        const int writer = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close (writer);
    }
    panel.join();

    EXPECT_TRUE (readAtOnce);
    EXPECT_EQ (events, 0);
}

// Catches a player that waits, when it goes, for the rest of a reading it
// will never play: closing the panel would wait for all of it. The reading
// stands still at its first step until the player asks it to stop; the wait
// is bounded only so that a player that never asks fails here instead of
// hanging.
TEST_F (MidiFilePlayerTest, GoingAwayStopsTheReading)
{
    const auto file = fileWith ({ { 0, 60, 100, true }, { 100, 60, 64, false }, { 200, 61, 64, false } }, 1024);
    juce::WaitableEvent underWay;
    bool stopSeen = false;
    int eventsRead = -1;
    MidiFilePlayer::Seams seams;
    seams.read = [&] (const juce::File& f, const std::function<bool()>& stopRequested)
    {
        bool first = true;
        const auto sequence = readDemoSequence (f, [&]
                                                {
                                                    if (std::exchange (first, false))
                                                    {
                                                        underWay.signal();
                                                        for (int spin = 0; ! stopRequested() && spin < 20000000; ++spin)
                                                            juce::Thread::yield();
                                                        stopSeen = stopRequested();
                                                    }
                                                    return stopRequested();
                                                });
        eventsRead = sequence.noteEvents.size();
        return sequence;
    };

    auto player = std::make_unique<MidiFilePlayer> (keyboard, file, seams);
    underWay.wait();
    player.reset();

    EXPECT_TRUE (stopSeen);
    EXPECT_EQ (eventsRead, 0);
}

} // namespace
} // namespace tavrelin::test
