#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace tavrelin
{

// What the demo player plays of a standard MIDI file: the note events of its
// first track in file order, each with its time in seconds, and the time of
// that track's end-of-track event.
struct DemoSequence
{
    juce::Array<juce::MidiMessage> noteEvents;
    double loopLength = 0.0;
};

// The largest file read. A demo file is a few kilobytes; a file of this size
// already holds up to 1.4 million events, and reading it takes up to 250 MB
// and the better part of a second.
inline constexpr juce::int64 kLargestDemoFileBytes = 4 * 1024 * 1024;

// Reads the sequence in time linear in the file's size, with the same events
// and the same doubles as the framework's reading with matched note-offs and
// its conversion of ticks to seconds. A file that is missing, not a regular
// file, too large or not wholly readable as a MIDI file with a track gives
// an empty sequence.
DemoSequence readDemoSequence (const juce::File& file);

// The same, for a reader that may be told to stop: `stopRequested` is asked
// between the reading's steps (while the bytes come, after the framework's
// parse, after the tick clock and every few thousand events), and once it
// answers true the reading ends there with an empty sequence. The parse
// itself runs to its end.
DemoSequence readDemoSequence (const juce::File& file, const std::function<bool()>& stopRequested);

} // namespace tavrelin
