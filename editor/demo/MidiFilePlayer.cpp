#include "editor/demo/MidiFilePlayer.h"

#include "editor/demo/DemoSequence.h"

#include <cmath>
#include <limits>

namespace tavrelin
{

namespace
{
// Due times and the loop end are compared in double: a file with absurd
// times must not overflow an int conversion.
double wholeMilliseconds (double tempoFactor, double seconds)
{
    return std::trunc (std::abs (tempoFactor * 1000.0 * seconds));
}
} // namespace

MidiFilePlayer::MidiFilePlayer (juce::MidiKeyboardState& state)
    : MidiFilePlayer (state, juce::File (juce::File::getCurrentWorkingDirectory().getFullPathName() + "/rools1.mid"))
{
}

MidiFilePlayer::MidiFilePlayer (juce::MidiKeyboardState& state, const juce::File& midiFile)
    : MidiFilePlayer (state, midiFile, {})
{
}

MidiFilePlayer::MidiFilePlayer (juce::MidiKeyboardState& state, const juce::File& midiFile, Seams seams)
    : keyboardState (state),
      sendNote (seams.send ? std::move (seams.send)
                           : [&state] (int channel, int note, float velocity, bool on)
                           { on ? state.noteOn (channel, note, velocity) : state.noteOff (channel, note, velocity); })
{
    if (! seams.read)
        seams.read = [] (const juce::File& file, const std::function<bool()>& stopRequested)
        { return readDemoSequence (file, stopRequested); };

    reader = std::thread ([this, path = midiFile.getFullPathName(), seams = std::move (seams)]
                          {
                              loadMidiFile (path, seams);
                              eventsReady.store (true, std::memory_order_release);
                              fileRead.signal();
                          });
}

MidiFilePlayer::~MidiFilePlayer()
{
    readingUnwanted = true;
    // The base would stop the timer only after noteEvents is gone, while a
    // tick may still be reading it; the reading thread may still write it.
    stopTimer();
    if (reader.joinable())
        reader.join();
}

void MidiFilePlayer::loadMidiFile (const juce::String& path, const Seams& seams)
{
    if (path.isEmpty())
        return;

    auto sequence = seams.read (juce::File (path), [this] { return readingUnwanted.load (std::memory_order_relaxed); });
    noteEvents.swapWith (sequence.noteEvents);
    loopLength = sequence.loopLength;
}

void MidiFilePlayer::startPlayback()
{
    // Stopped first, so that no tick runs between the notes going off and
    // the position going back to the start.
    stopTimer();
    keyboardState.allNotesOff (1);
    restartRequested = false;
    eventIndex = 0;
    elapsedMs = 0;
    startTimer (intervalMs);
}

void MidiFilePlayer::stopPlayback()
{
    // Timer first: a tick between the two could send a note-on that the
    // all-notes-off has already passed, and it would hang.
    stopTimer();
    keyboardState.allNotesOff (1);
}

void MidiFilePlayer::restartAtTempo (double newTempoFactor)
{
    tempoFactor = newTempoFactor;
    if (isTimerRunning())
    {
        // The tick resets index and position together, so it never sees
        // one reset without the other.
        restartRequested = true;
        return;
    }
    eventIndex = 0;
    elapsedMs = 0;
}

void MidiFilePlayer::hiResTimerCallback()
{
    // Nothing to play yet: the position waits at the start.
    if (! eventsReady.load (std::memory_order_acquire))
        return;

    if (restartRequested.exchange (false))
    {
        eventIndex = 0;
        elapsedMs = 0;
    }

    const double factor = tempoFactor;
    const int index = eventIndex;
    const double eventTime = juce::isPositiveAndBelow (index, noteEvents.size())
                                 ? noteEvents.getReference (index).getTimeStamp()
                                 : 0.0;

    int position = elapsedMs;
    if (std::abs (position - wholeMilliseconds (factor, eventTime)) < 6.0)
        playNextEvent();

    // A loop end the position never meets would otherwise run it past the
    // int range after some weeks.
    position = position > std::numeric_limits<int>::max() - intervalMs ? 0 : position + intervalMs;
    if (std::abs (position - wholeMilliseconds (factor, loopLength)) < 6.0)
        position = 0;
    elapsedMs = position;
}

void MidiFilePlayer::playNextEvent()
{
    int index = eventIndex;
    const auto message = juce::isPositiveAndBelow (index, noteEvents.size()) ? noteEvents.getReference (index)
                                                                              : juce::MidiMessage();
    // Every note goes to channel 1, whatever channel the file gives. The
    // file's data bytes come unchecked: one above 127 makes no MIDI note, and
    // the keyboard state would take it as a note number or a velocity above
    // 1. A note-off still releases its note, whatever its velocity byte.
    const int note = message.getNoteNumber();
    const int velocity = message.getVelocity();
    if (message.isNoteOn (false))
    {
        if (note < 128 && velocity < 128)
            sendNote (1, note, (float) velocity / 127.0f, true);
    }
    else if (message.isNoteOff (true))
    {
        if (note < 128)
            sendNote (1, note, (float) juce::jmin (velocity, 127) / 127.0f, false);
    }

    // Wraps one entry before the end: the list's last event is never sent.
    ++index;
    if (index >= noteEvents.size() - 1)
        index = 0;
    eventIndex = index;
}

} // namespace tavrelin
