#include "editor/demo/MidiTickClock.h"

#include <algorithm>

namespace tavrelin
{

namespace
{
// A meta event cut short leaves its data bytes to whatever the message's
// storage held; only a tempo event that carries its three bytes is read.
bool carriesThreeDataBytes (const juce::MidiMessage& meta)
{
    const auto* data = meta.getRawData();
    const int size = meta.getRawDataSize();
    const auto length = juce::MidiMessage::readVariableLengthValue (data + 2, size - 2);
    return size - 2 - length.bytesUsed >= 3;
}
} // namespace

MidiTickClock::MidiTickClock (const juce::MidiFile& file)
    : timeFormat (file.getTimeFormat())
{
    // The framework's map: the tempo events of every track, then the time
    // signatures of every track, each added after the entries of equal or
    // earlier time. Time signatures change no tempo but still split the sum
    // of seconds, which changes its rounding.
    const int tracks = file.getNumTracks();
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int t = 0; t < tracks; ++t)
        {
            for (const auto* holder : *file.getTrack (t))
            {
                const auto& message = holder->message;
                // A lone status byte 0xFF has no type byte to read.
                if (message.getRawDataSize() < 2)
                    continue;

                if (pass == 0 && message.isTempoMetaEvent())
                {
                    const bool readable = carriesThreeDataBytes (message);
                    tempoMap.push_back ({ message.getTimeStamp(), readable,
                                          readable ? message.getTempoSecondsPerQuarterNote() : 0.0 });
                }
                else if (pass == 1 && message.isTimeSignatureMetaEvent())
                {
                    tempoMap.push_back ({ message.getTimeStamp(), false, 0.0 });
                }
            }
        }
    }
    std::stable_sort (tempoMap.begin(), tempoMap.end(),
                      [] (const TempoMapEntry& a, const TempoMapEntry& b) { return a.tick < b.tick; });

    if (timeFormat > 0)
        tickLength = 1.0 / (timeFormat & 0x7fff);
    restartWalk();
}

void MidiTickClock::restartWalk()
{
    next = 0;
    lastEntryTick = 0.0;
    secondsAtLastEntry = 0.0;
    // Half a second per quarter note until the first tempo event.
    secondsPerTick = 0.5 * tickLength;
    lastTicksAsked = 0.0;
}

double MidiTickClock::toSeconds (double ticks)
{
    // The framework leaves a file of time format 0 in ticks.
    if (timeFormat == 0)
        return ticks;

    // Frames per second in the high byte (negated), ticks per frame in the low.
    if (timeFormat < 0)
        return ticks / (-(timeFormat >> 8) * (timeFormat & 0xff));

    if (ticks < lastTicksAsked)
        restartWalk();
    lastTicksAsked = ticks;

    // The framework's steps in its order, for the same rounding: the seconds
    // grow once per distinct tick of the map, and of the entries at one tick
    // the last tempo counts.
    while (next < tempoMap.size() && tempoMap[next].tick < ticks)
    {
        const double entryTick = tempoMap[next].tick;
        secondsAtLastEntry += (entryTick - lastEntryTick) * secondsPerTick;
        lastEntryTick = entryTick;

        for (; next < tempoMap.size() && tempoMap[next].tick == entryTick; ++next)
            if (tempoMap[next].changesTempo)
                secondsPerTick = tickLength * tempoMap[next].secondsPerQuarter;
    }

    return secondsAtLastEntry + (ticks - lastEntryTick) * secondsPerTick;
}

} // namespace tavrelin
