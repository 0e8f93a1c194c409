#include "editor/demo/DemoSequence.h"
#include "tests/editor/demo/MidiBytes.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelin::test
{
namespace
{

// The player's reading as it was before it was made linear: the framework's
// reader with its matched note-offs, its conversion of every time to
// seconds, and the note events and end of the first track.
DemoSequence frameworkSequence (const juce::File& file)
{
    DemoSequence sequence;
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    if (! stream.openedOk() || ! midi.readFrom (stream) || midi.getNumTracks() == 0)
        return sequence;

    midi.convertTimestampTicksToSeconds();
    for (const auto* holder : *midi.getTrack (0))
    {
        const auto& message = holder->message;
        if (message.isNoteOn (true) || message.isNoteOff (true))
            sequence.noteEvents.add (message);
        else if (message.isEndOfTrackMetaEvent())
            sequence.loopLength = message.getTimeStamp();
    }
    return sequence;
}

// The framework reads a tempo of a tempo event cut short, or the type of a
// lone 0xFF, from bytes the message never set: its times for such a file
// are whatever those bytes held, and no reading can be compared with them.
bool frameworkReadsUnsetBytes (const juce::File& file)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    midi.readFrom (stream, false);
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        for (const auto* holder : *midi.getTrack (t))
        {
            const auto& m = holder->message;
            const auto* data = m.getRawData();
            if (data[0] != 0xff)
                continue;
            if (m.getRawDataSize() < 2)
                return true;
            const auto length = juce::MidiMessage::readVariableLengthValue (data + 2, m.getRawDataSize() - 2);
            if (data[1] == 0x51 && m.getRawDataSize() - 2 - length.bytesUsed < 3)
                return true;
        }
    }
    return false;
}

std::uint64_t bitsOf (double value)
{
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// Same events, same bytes, and the same doubles to the last bit.
void expectSameSequence (const DemoSequence& got, const DemoSequence& expected)
{
    EXPECT_EQ (bitsOf (got.loopLength), bitsOf (expected.loopLength))
        << "loop length " << got.loopLength << " instead of " << expected.loopLength;
    ASSERT_EQ (got.noteEvents.size(), expected.noteEvents.size());
    for (int i = 0; i < got.noteEvents.size(); ++i)
    {
        const auto& a = got.noteEvents.getReference (i);
        const auto& b = expected.noteEvents.getReference (i);
        ASSERT_EQ (a.getRawDataSize(), b.getRawDataSize()) << "event " << i;
        EXPECT_EQ (std::memcmp (a.getRawData(), b.getRawData(), (size_t) a.getRawDataSize()), 0)
            << "event " << i << ": " << a.getDescription() << " instead of " << b.getDescription();
        ASSERT_EQ (bitsOf (a.getTimeStamp()), bitsOf (b.getTimeStamp()))
            << "event " << i << " at " << a.getTimeStamp() << " s instead of " << b.getTimeStamp() << " s";
    }
}

// Tempo changes at times whose conversions round, a few at once.
TrackBytes conductorTrack (int offset)
{
    TrackBytes track;
    track.tempo (0, 612345).timeSignature (7 + offset).tempo (0, 411111).tempo (13, 333333);
    track.tempo (0, 999999).tempo (0, 765432).timeSignature (29).tempo (101 + offset, 523457).end (5);
    return track;
}

// Notes in running status, at equal ticks (an off and an on at one tick
// swap), with a note-on of velocity 0, a repeated note-on (which gets a
// note-off of its own) and a note never released.
TrackBytes notesTrack (std::uint8_t channel)
{
    const auto on = (std::uint8_t) (0x90 | channel);
    const auto off = (std::uint8_t) (0x80 | channel);
    TrackBytes track;
    track.event (0, { on, 60, 100 }).event (0, { 62, 90 }).event (11, { 60, 0 }).event (0, { 64, 70 });
    track.event (9, { on, 64, 80 }).event (0, { off, 62, 64 }).event (0, { 0xb0, 7, 100 }).event (0, { off, 64, 10 });
    track.event (17, { on, 65, 1 }).event (23, { on, 65, 127 }).event (40, { off, 65, 0 });
    track.event (3, { on, 67, 99 }).event (77, { 0xff, 0x01, 0x02, 'h', 'i' }).end (19);
    return track;
}

TEST (DemoSequenceTest, SameEventsAndTimesAsTheFrameworkToTheLastBit)
{
    TrackBytes withTempoMap;
    withTempoMap.tempo (0, 500001).event (0, { 0x90, 60, 100 }).tempo (5, 612345).event (0, { 0x80, 60, 0 });
    withTempoMap.timeSignature (3).event (2, { 0x90, 61, 10 }).tempo (0, 300007).tempo (0, 1234567).event (1, { 0x81, 61, 1 });
    withTempoMap.event (400, { 0x90, 62, 64 }).end (1);

    // Note byte 188 repeated puts a note-off for 60 (188 & 127): it ends the
    // 60 struck after the first 188, not the one struck before.
    TrackBytes bytesAbove127;
    bytesAbove127.event (0, { 0x90, 60, 90 }).event (3, { 0x90, 188, 100 }).event (5, { 0x90, 188, 80 });
    bytesAbove127.event (2, { 0x90, 61, 200 }).event (1, { 0x90, 60, 70 }).event (4, { 0x90, 188, 1 });
    bytesAbove127.event (2, { 0x90, 60, 5 }).event (4, { 0x80, 61, 255 }).end (0);

    TrackBytes cutShort;
    cutShort.tempo (0, 700000).event (10, { 0x90, 60, 100 }).event (10, { 0x90, 61 });

    struct Case
    {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        { "tempo changes and a time signature among the notes", midiFile (0, 96, { withTempoMap }) },
        { "notes alone at the default tempo", midiFile (0, 480, { notesTrack (9) }) },
        { "tempo changes and time signatures in two other tracks, ticks shared between them",
          midiFile (1, 480, { notesTrack (0), conductorTrack (0), conductorTrack (1) }) },
        { "the notes' own track read, not the conductor's", midiFile (1, 480, { conductorTrack (0), notesTrack (0) }) },
        { "an odd tick rate", midiFile (1, 7, { notesTrack (3), conductorTrack (2) }) },
        { "25 frames of 40 ticks, tempo events ignored", midiFile (1, smpteTimeFormat (25, 40), { notesTrack (0), conductorTrack (0) }) },
        { "30 frames of 80 ticks", midiFile (0, smpteTimeFormat (30, 80), { notesTrack (0) }) },
        { "time format 0 keeps ticks", midiFile (0, 0, { notesTrack (0) }) },
        { "note bytes above 127, the put note-off under another note", midiFile (0, 480, { bytesAbove127 }) },
        { "a note cut off at the end of a track without an end event", midiFile (0, 480, { cutShort }) },
    };

    const TemporaryFolder temporary;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeBytes (temporary / "case.mid", c.file);
        const auto expected = frameworkSequence (file);
        ASSERT_TRUE (expected.noteEvents.size() > 0 || expected.loopLength > 0.0);
        expectSameSequence (readDemoSequence (file), expected);
    }
}

// Long tempo maps, where a sum of seconds taken in another order or from
// another start would drift: thousands of tempo changes in every track of
// three, and notes between them at ticks they share.
TEST (DemoSequenceTest, SameTimesThroughLongTempoMaps)
{
    std::mt19937 random (7);
    std::vector<TrackBytes> tracks (3);
    for (auto& track : tracks)
    {
        for (int i = 0; i < 2000; ++i)
        {
            track.tempo (random() % 5, 250000 + random() % 750000);
            if (random() % 3 == 0)
                track.timeSignature (random() % 2);
            const auto note = (std::uint8_t) (40 + random() % 30);
            track.event (random() % 4, { (std::uint8_t) (random() % 2 == 0 ? 0x90 : 0x80), note, (std::uint8_t) (random() % 128) });
        }
        track.end (1);
    }

    const TemporaryFolder temporary;
    const auto file = writeBytes (temporary / "long.mid", midiFile (1, 480, tracks));
    const auto expected = frameworkSequence (file);
    ASSERT_GT (expected.noteEvents.size(), 2000);
    expectSameSequence (readDemoSequence (file), expected);
}

// Damaged files of every kind read the same as through the framework, or
// fail the same way.
TEST (DemoSequenceTest, DamagedFilesReadAsTheFrameworkReadsThem)
{
    const TemporaryFolder temporary;
    std::mt19937 random (20240611u);
    int compared = 0, withNotes = 0;
    for (int round = 0; round < 1500; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const auto file = writeBytes (temporary / "damaged.mid", randomDamagedMidiFile (random));
        if (frameworkReadsUnsetBytes (file))
            continue;
        const auto expected = frameworkSequence (file);
        expectSameSequence (readDemoSequence (file), expected);
        ++compared;
        withNotes += expected.noteEvents.isEmpty() ? 0 : 1;
        if (HasFatalFailure())
            return;
    }
    // The damage leaves most files comparable and most of those playable.
    EXPECT_GT (compared, 1300);
    EXPECT_GT (withNotes, 1000);
}

// The file is read on the message thread before the window shows; a file
// above the limit is not read, though the framework would read it, and one
// at the limit is.
TEST (DemoSequenceTest, AFileAboveTheLimitGivesNoEventsOneAtTheLimitIsRead)
{
    const TemporaryFolder temporary;
    for (const auto size : { kLargestDemoFileBytes + 1, kLargestDemoFileBytes })
    {
        SCOPED_TRACE (size);
        TrackBytes track;
        track.event (0, { 0x90, 60, 100 }).event (10, { 0x80, 60, 0 });
        // One text event fills the file to the size: the rest of the file
        // is 41 bytes.
        const auto textLength = (std::uint32_t) (size - 41);
        track.event (0, { 0xff, 0x01 });
        track.deltaTime (textLength);
        track.bytes.resize (track.bytes.size() + textLength, 'x');
        track.end (0);
        const auto bytes = midiFile (0, 480, { track });
        ASSERT_EQ ((juce::int64) bytes.size(), size);

        const auto file = writeBytes (temporary / "large.mid", bytes);
        EXPECT_EQ (frameworkSequence (file).noteEvents.size(), 2);
        const auto sequence = readDemoSequence (file);
        EXPECT_EQ (sequence.noteEvents.size(), size > kLargestDemoFileBytes ? 0 : 2);
        EXPECT_EQ (sequence.loopLength > 0.0, size <= kLargestDemoFileBytes);
    }
}

// The writing end of a named pipe, held by the test. Opened for reading and
// writing, so that the open needs no reader; the bytes written wait in the
// pipe until a reader takes them or the last end closes.
class PipeWriter
{
public:
    ~PipeWriter() { close(); }

    void open (const juce::File& pipe, const Bytes& bytes)
    {
        descriptor = ::open (pipe.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
        ASSERT_GE (descriptor, 0);
        ASSERT_EQ (::write (descriptor, bytes.data(), bytes.size()), (ssize_t) bytes.size());
    }

    // A reading that waits on the pipe then sees its end.
    void close()
    {
        if (descriptor >= 0)
            ::close (descriptor);
        descriptor = -1;
    }

private:
    int descriptor = -1;
};

size_t openDescriptors()
{
    const std::filesystem::directory_iterator all ("/proc/self/fd");
    return (size_t) std::distance (begin (all), end (all));
}

// Whatever stands at the path, the reading returns without waiting for a
// writer and leaves no descriptor open; only a regular file, reached
// through links or not, is read.
TEST (DemoSequenceTest, OnlyARegularFileIsReadAndNothingWaits)
{
    const auto bytes = midiFile (0, 480, { notesTrack (0) });
    const auto makePipe = [] (const juce::File& path)
    {
        EXPECT_EQ (::mkfifo (path.getFullPathName().toRawUTF8(), 0600), 0);
        return path;
    };
    const auto makeLink = [] (const juce::File& path, const juce::File& target)
    {
        EXPECT_EQ (::symlink (target.getFullPathName().toRawUTF8(), path.getFullPathName().toRawUTF8()), 0);
        return path;
    };

    struct Case
    {
        const char* name;
        std::function<juce::File (const TemporaryFolder&, PipeWriter&)> make;
        bool read;
    };
    const Case cases[] = {
        { "a regular file", [&] (const TemporaryFolder& t, PipeWriter&) { return writeBytes (t / "a.mid", bytes); }, true },
        { "a link to a link to a regular file",
          [&] (const TemporaryFolder& t, PipeWriter&)
          { return makeLink (t / "b.mid", makeLink (t / "a.mid", writeBytes (t / "target.mid", bytes))); },
          true },
        { "nothing", [] (const TemporaryFolder& t, PipeWriter&) { return t / "missing.mid"; }, false },
        { "a link to nothing", [&] (const TemporaryFolder& t, PipeWriter&) { return makeLink (t / "a.mid", t / "missing.mid"); }, false },
        { "a folder", [] (const TemporaryFolder& t, PipeWriter&) { (t / "a.mid").createDirectory(); return t / "a.mid"; }, false },
        { "a named pipe with no writer", [&] (const TemporaryFolder& t, PipeWriter&) { return makePipe (t / "a.mid"); }, false },
        // Read as a file, this one would give its notes and then wait for
        // the writer to write more or go.
        { "a named pipe holding a MIDI file, its writer open",
          [&] (const TemporaryFolder& t, PipeWriter& writer)
          {
              writer.open (makePipe (t / "pipe.mid"), bytes);
              return makeLink (t / "a.mid", t / "pipe.mid");
          },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const TemporaryFolder temporary;
        const auto descriptorsBefore = openDescriptors();
        PipeWriter writer;
        juce::File file;
        ASSERT_NO_FATAL_FAILURE (file = c.make (temporary, writer));

        // The bound only turns a reading that waits into a failure instead
        // of a hang; the writer's end then closes to let it go.
        auto reading = std::async (std::launch::async, [&file] { return readDemoSequence (file); });
        const bool returned = reading.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
        writer.close();
        const auto sequence = reading.get();

        EXPECT_TRUE (returned) << "the reading waited on what stands at the path";
        EXPECT_EQ (openDescriptors(), descriptorsBefore);
        if (c.read)
        {
            EXPECT_FALSE (sequence.noteEvents.isEmpty());
            expectSameSequence (sequence, frameworkSequence (file));
        }
        else
        {
            EXPECT_TRUE (sequence.noteEvents.isEmpty());
            EXPECT_EQ (sequence.loopLength, 0.0);
        }
    }
}

// A stop asked at any of the reading's steps, before the first of its
// bytes is read to the matching's last run of events, ends the reading
// there: an empty sequence, and the stop not asked again.
TEST (DemoSequenceTest, AStopEndsTheReadingAtTheStepItIsSeen)
{
    // Some steps of every kind: 150 KB of bytes, 50 000 events to match.
    std::mt19937 random (11);
    TrackBytes track;
    track.event (0, { 0x90, 60, 100 });
    for (int i = 0; i < 50000; ++i)
        track.event (random() % 3, { (std::uint8_t) (random() % 128), (std::uint8_t) (random() % 128) });
    track.end (0);
    const TemporaryFolder temporary;
    const auto file = writeBytes (temporary / "long.mid", midiFile (0, 480, { track }));

    int steps = 0;
    expectSameSequence (readDemoSequence (file, [&] { ++steps; return false; }), frameworkSequence (file));
    EXPECT_GE (steps, 50000 / 5000) << "the matching asks for a stop only every few thousand events";

    for (int stopAt = 1; stopAt <= steps; ++stopAt)
    {
        SCOPED_TRACE ("stop asked at step " + std::to_string (stopAt) + " of " + std::to_string (steps));
        int asked = 0;
        const auto sequence = readDemoSequence (file, [&] { return ++asked >= stopAt; });
        EXPECT_EQ (asked, stopAt);
        EXPECT_TRUE (sequence.noteEvents.isEmpty());
        EXPECT_EQ (sequence.loopLength, 0.0);
    }
}

// The file whose type was checked is the file read: a named pipe put at the
// path once the file is open (the first ask of the stop comes then) takes
// nothing from the reading, which neither waits on the pipe nor reads it.
TEST (DemoSequenceTest, APipePutAtThePathOnceTheFileIsOpenIsNotRead)
{
    const TemporaryFolder temporary;
    const auto file = writeBytes (temporary / "rools1.mid", midiFile (0, 480, { notesTrack (0) }));
    const auto pipe = temporary / "pipe";
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    PipeWriter writer;
    ASSERT_NO_FATAL_FAILURE (writer.open (pipe, midiFile (0, 96, { notesTrack (5) })));
    const auto expected = frameworkSequence (file);

    bool swapped = false;
    const auto swapInThePipe = [&]
    {
        if (! swapped)
            swapped = ::rename (pipe.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
        return false;
    };
    // The bound only turns a reading that waits into a failure instead of a
    // hang; the writer's end then closes to let it go.
    auto reading = std::async (std::launch::async, [&] { return readDemoSequence (file, swapInThePipe); });
    const bool returned = reading.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
    writer.close();
    const auto sequence = reading.get();

    ASSERT_TRUE (swapped);
    EXPECT_TRUE (returned) << "the reading waited on the pipe";
    expectSameSequence (sequence, expected);
}

} // namespace
} // namespace tavrelin::test
