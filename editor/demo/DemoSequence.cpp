#include "editor/demo/DemoSequence.h"

#include "editor/demo/MidiTickClock.h"
#include "processor/RegularFileRead.h"

#include <vector>

namespace tavrelin
{

namespace
{
// A channel (1 to 16) and a note byte as read from the file (0 to 255).
int keyOf (int channel, int noteByte)
{
    return (channel - 1) * 256 + noteByte;
}

// A stop is seen between steps of the reading, each well under a
// millisecond on the largest file: 64 KB of its bytes, or a run of events
// of the matching.
constexpr int kEventsBetweenStopChecks = 4096;
} // namespace

DemoSequence readDemoSequence (const juce::File& file)
{
    return readDemoSequence (file, [] { return false; });
}

DemoSequence readDemoSequence (const juce::File& file, const std::function<bool()>& stopRequested)
{
    // The type is checked on the file opened, not on the path: a named pipe
    // put at the path between a check and a second open would hold the
    // reading until a writer came, and the player's owner waits for the
    // reading when it goes.
    const auto bytes = readRegularFile (file, (size_t) kLargestDemoFileBytes, stopRequested);
    if (! bytes)
        return {};

    // The reader's own note-off matching scans ahead from every note-on,
    // quadratic at worst; it is redone below in one pass. A file the reader
    // rejects part-way (truncated, or trailing garbage) may leave some
    // tracks read; none of them is trusted.
    juce::MemoryInputStream stream (*bytes, false);
    juce::MidiFile midi;
    // The parse cannot be stopped inside: it is well over half the reading
    // of the largest file, some hundreds of milliseconds, and a stop asked
    // during it waits for its end.
    if (! midi.readFrom (stream, false) || midi.getNumTracks() == 0 || stopRequested())
        return {};

    MidiTickClock clock (midi);
    if (stopRequested())
        return {};
    DemoSequence sequence;

    // The matching goes through the track in order and pairs each note-on
    // with the next note event of its channel and note byte: a note-off ends
    // it, and a note-on ends it too but gets a note-off put just before it.
    // So each channel and note byte has at most one unmatched note-on, kept
    // here by its index.
    std::vector<int> unmatchedNoteOn (16 * 256, -1);

    const auto& track = *midi.getTrack (0);
    for (int index = 0; index < track.getNumEvents(); ++index)
    {
        if (index > 0 && index % kEventsBetweenStopChecks == 0 && stopRequested())
            return {};

        const auto& message = track.getEventPointer (index)->message;
        if (message.isEndOfTrackMetaEvent())
        {
            sequence.loopLength = clock.toSeconds (message.getTimeStamp());
            continue;
        }

        const bool noteOn = message.isNoteOn();
        if (! noteOn && ! message.isNoteOff())
            continue;

        const double seconds = clock.toSeconds (message.getTimeStamp());
        const int channel = message.getChannel();
        const int noteByte = message.getNoteNumber();
        int& unmatched = unmatchedNoteOn[(size_t) keyOf (channel, noteByte)];

        if (unmatched >= 0 && noteOn)
        {
            sequence.noteEvents.add (juce::MidiMessage (0x80 | (channel - 1), noteByte & 0x7f, 0, seconds));

            // The put note-off carries a seven-bit note number, so a note byte
            // above 127 puts it under another note. There it ends an unmatched
            // note-on that comes after the one it ends here; one that comes
            // before had finished its scan before the note-off existed.
            int& underItsNote = unmatchedNoteOn[(size_t) keyOf (channel, noteByte & 0x7f)];
            if (underItsNote > unmatched)
                underItsNote = -1;
        }
        unmatched = noteOn ? index : -1;

        sequence.noteEvents.add (juce::MidiMessage (message, seconds));
    }

    return sequence;
}

} // namespace tavrelin
