#pragma once

#include "editor/demo/DemoSequence.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <thread>

namespace tavrelin
{

// Plays the note events of one standard MIDI file in an endless loop into a
// keyboard state, on MIDI channel 1, from a 5 ms high-resolution timer.
//
// The message thread starts, stops and changes the tempo while the timer
// thread ticks; the tick's state is shared through atomics, and a tempo
// change's restart is applied by the tick itself as one step.
class MidiFilePlayer : private juce::HighResolutionTimer
{
public:
    // Reads "rools1.mid" in the current working directory (the data folder).
    explicit MidiFilePlayer (juce::MidiKeyboardState& keyboardState);
    // The file is read on a thread of its own: the panel creates the player
    // before the editor's window shows, and no file may hold the window back.
    // Until the file is read the player sends nothing.
    MidiFilePlayer (juce::MidiKeyboardState& keyboardState, const juce::File& midiFile);

    // For tests: stand-ins, each used in place of the player's own when set.
    struct Seams
    {
        // The reading of the file, readDemoSequence; given the stop that the
        // player asks for when it goes.
        std::function<DemoSequence (const juce::File&, const std::function<bool()>& stopRequested)> read;
        // Where every note-on and note-off goes, the keyboard state's noteOn
        // and noteOff; these drop a note number above 127 unseen, so only a
        // stand-in sees all that the player sends.
        std::function<void (int channel, int note, float velocity, bool on)> send;
    };
    MidiFilePlayer (juce::MidiKeyboardState& keyboardState, const juce::File& midiFile, Seams seams);

    // Waits for the reading, asked first to stop at its next step: the
    // panel's closing waits here, and needs nothing of the file. Inside the
    // framework's parse of a large file the wait is that parse's rest.
    ~MidiFilePlayer() override;

    void startPlayback();
    void stopPlayback();
    bool isPlaying() const noexcept { return isTimerRunning(); }

    // The speed knob's write: the new tempo, and the sequence restarts from
    // its first event whether or not the player runs.
    void restartAtTempo (double newTempoFactor);

    // One tick on the calling thread, once the file is read; for a stopped
    // player only (tests).
    void runOneTick()
    {
        waitUntilRead();
        hiResTimerCallback();
    }

    // Both wait until the file is read.
    const juce::Array<juce::MidiMessage>& getNoteEvents() const
    {
        waitUntilRead();
        return noteEvents;
    }
    double getLoopLength() const
    {
        waitUntilRead();
        return loopLength;
    }

    // Milliseconds of play position per millisecond of file time.
    std::atomic<double> tempoFactor { 2.0 };
    // Index in noteEvents of the next event to send; written by the tick.
    std::atomic<int> eventIndex { 0 };
    // Play position in ms; written by the tick.
    std::atomic<int> elapsedMs { 0 };

private:
    void loadMidiFile (const juce::String& path, const Seams& seams);
    void waitUntilRead() const { fileRead.wait(); }
    void hiResTimerCallback() override;
    void playNextEvent();

    juce::MidiKeyboardState& keyboardState;
    std::function<void (int channel, int note, float velocity, bool on)> sendNote;
    juce::Array<juce::MidiMessage> noteEvents;
    double loopLength = 0.0;
    const int intervalMs = 5;
    std::atomic<bool> restartRequested { false };

    // Set by the reading thread once noteEvents and loopLength hold the
    // file's; neither changes after.
    std::atomic<bool> eventsReady { false };
    juce::WaitableEvent fileRead { true };
    std::atomic<bool> readingUnwanted { false };
    std::thread reader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiFilePlayer)
};

} // namespace tavrelin
