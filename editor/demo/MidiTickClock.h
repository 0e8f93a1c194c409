#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tavrelin
{

// Turns a MIDI file's tick times into seconds through the tempo changes of
// all its tracks, giving the same doubles as the framework's
// convertTimestampTicksToSeconds. That one walks the tempo map from its
// start for every event, so a file with many tempo changes took a time
// proportional to tempo changes times events; this one walks it once for a
// run of rising times.
class MidiTickClock
{
public:
    explicit MidiTickClock (const juce::MidiFile& file);

    // Linear over a run of non-decreasing times; an earlier time starts the
    // walk again from the start of the map.
    double toSeconds (double ticks);

private:
    struct TempoMapEntry
    {
        double tick;
        bool changesTempo;
        double secondsPerQuarter;
    };

    void restartWalk();

    int timeFormat;
    std::vector<TempoMapEntry> tempoMap;
    double tickLength = 0.0;

    // The walk: every entry before `next` lies before the last time asked.
    size_t next = 0;
    double lastEntryTick = 0.0;
    double secondsAtLastEntry = 0.0;
    double secondsPerTick = 0.0;
    double lastTicksAsked = 0.0;
};

} // namespace tavrelin
