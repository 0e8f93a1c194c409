#pragma once

#include "editor/demo/MidiFilePlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace tavrelin::test
{

// One event of a MIDI file written for a test. Times are in ticks of
// 1/1024 s (1024 ticks per quarter at 60 beats per minute), so every time
// is exact in binary and due times are exact too.
struct FileEvent
{
    int tick;
    int note;
    int velocity; // 0 for a note-on of velocity 0
    bool on;
    int channel = 1;
};

inline constexpr int kTicksPerSecond = 1024;

inline void writeMidiFile (const juce::File& file, const std::vector<FileEvent>& events, int endTick)
{
    juce::MidiMessageSequence track;
    auto tempo = juce::MidiMessage::tempoMetaEvent (1000000);
    tempo.setTimeStamp (0);
    track.addEvent (tempo);
    for (const auto& e : events)
    {
        auto message = e.on ? juce::MidiMessage::noteOn (e.channel, e.note, (juce::uint8) e.velocity)
                            : juce::MidiMessage::noteOff (e.channel, e.note, (juce::uint8) e.velocity);
        message.setTimeStamp (e.tick);
        track.addEvent (message);
    }
    auto end = juce::MidiMessage::endOfTrack();
    end.setTimeStamp (endTick);
    track.addEvent (end);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (kTicksPerSecond);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 0);
}

// What reached the keyboard state, or what the player sent in its place,
// and where the player's position stood.
struct SentNote
{
    int position;
    int note;
    bool on;
    int channel;
    float velocity;
};

class NoteLog : public juce::MidiKeyboardState::Listener
{
public:
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        add ({ position, note, true, channel, velocity });
    }
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        add ({ position, note, false, channel, velocity });
    }

    // In place of the keyboard state: the notes as the player sends them,
    // before the keyboard state drops any.
    MidiFilePlayer::Seams asSeams()
    {
        MidiFilePlayer::Seams seams;
        seams.send = [this] (int channel, int note, float velocity, bool on) { add ({ position, note, on, channel, velocity }); };
        return seams;
    }

    std::vector<SentNote> get() const
    {
        std::scoped_lock lock (mutex);
        return notes;
    }
    size_t size() const
    {
        std::scoped_lock lock (mutex);
        return notes.size();
    }

    // The position the next tick starts at; set by tests that tick by hand.
    std::atomic<int> position { -1 };

private:
    void add (SentNote note)
    {
        std::scoped_lock lock (mutex);
        notes.push_back (note);
    }

    mutable std::mutex mutex;
    std::vector<SentNote> notes;
};

inline bool anyNoteOn (const juce::MidiKeyboardState& state)
{
    for (int note = 0; note < 128; ++note)
        if (state.isNoteOnForChannels (0xffff, note))
            return true;
    return false;
}

} // namespace tavrelin::test
