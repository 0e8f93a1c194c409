// The demo player's reading of a MIDI file with a dense tempo map: files of
// 30k and 100k tempo events, each followed by a note event, in one track
// (330 KB and 1.1 MB), made from a seeded generator. The whole reading, and
// the part of it that the panel's constructor waits for on the message
// thread before the window shows. Then the largest file read: how long
// closing the panel waits when it comes some time into that reading, and
// the longest run of the reading between two asks of its stop.

#include "editor/demo/DemoSequence.h"
#include "editor/demo/MidiFilePlayer.h"
#include "tests/editor/demo/MidiBytes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace tavrelin
{
namespace
{

juce::File writeFormat0File (const test::TrackBytes& track)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("tavrelin-midi-bench", ".mid", false);
    return test::writeBytes (file, test::midiFile (0, 480, { track }));
}

// A format 0 file at 480 ticks per quarter: `pairs` times a tempo change and
// then a note-on or note-off, a few ticks apart.
juce::File writeTempoMapFile (int pairs)
{
    std::mt19937 random (20240611u);
    test::TrackBytes track;
    for (int i = 0; i < pairs; ++i)
    {
        const auto tempoDelta = random() % 8;
        track.tempo (tempoDelta, 300000 + random() % 700000);
        const auto noteDelta = random() % 8;
        const auto note = (std::uint8_t) (36 + random() % 48);
        if (i % 2 == 0)
            track.event (noteDelta, { 0x99, note, (std::uint8_t) (1 + random() % 127) });
        else
            track.event (noteDelta, { 0x89, note, 0x40 });
    }
    track.end (0);
    return writeFormat0File (track);
}

// The most events a file of the largest size read can hold: note events of
// three bytes in running status, all at one tick.
juce::File writeLargestNoteFile()
{
    std::mt19937 random (5u);
    test::TrackBytes track;
    track.event (0, { 0x90, 60, 100 });
    while ((juce::int64) track.bytes.size() + 22 + 3 + 4 <= kLargestDemoFileBytes)
        track.event (0, { (std::uint8_t) (random() % 128), (std::uint8_t) (random() % 128) });
    track.end (0);
    return writeFormat0File (track);
}

void loadTempoMapFile (benchmark::State& state)
{
    const auto file = writeTempoMapFile ((int) state.range (0));
    juce::MidiKeyboardState keyboard;
    for (auto _ : state)
    {
        MidiFilePlayer player (keyboard, file);
        benchmark::DoNotOptimize (player.getLoopLength());
    }
    state.counters["bytes"] = (double) file.getSize();
    file.deleteFile();
}
BENCHMARK (loadTempoMapFile)->Arg (30000)->Arg (100000)->UseRealTime()->Unit (benchmark::kMillisecond);

void constructPlayer (benchmark::State& state)
{
    const auto file = writeTempoMapFile ((int) state.range (0));
    juce::MidiKeyboardState keyboard;
    for (auto _ : state)
    {
        auto player = std::make_unique<MidiFilePlayer> (keyboard, file);
        state.PauseTiming();
        benchmark::DoNotOptimize (player->getLoopLength());
        player.reset();
        state.ResumeTiming();
    }
    file.deleteFile();
}
void loadLargestFile (benchmark::State& state)
{
    const auto file = writeLargestNoteFile();
    juce::MidiKeyboardState keyboard;
    for (auto _ : state)
    {
        MidiFilePlayer player (keyboard, file);
        state.counters["events"] = player.getNoteEvents().size();
    }
    state.counters["bytes"] = (double) file.getSize();
    file.deleteFile();
}
BENCHMARK (loadLargestFile)->UseRealTime()->Unit (benchmark::kMillisecond);

// The player's destruction alone, the argument milliseconds after its
// construction on the largest file: what closing the panel waits for when it
// comes that far into the reading. The sleep stands for the user's time
// with the panel open; only the destruction is timed.
void closeWhileReadingLargestFile (benchmark::State& state)
{
    const auto file = writeLargestNoteFile();
    juce::MidiKeyboardState keyboard;
    for (auto _ : state)
    {
        auto player = std::make_unique<MidiFilePlayer> (keyboard, file);
        std::this_thread::sleep_for (std::chrono::milliseconds (state.range (0)));
        const auto start = std::chrono::steady_clock::now();
        player.reset();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    file.deleteFile();
}
// The reading of the largest file, with the time between the successive
// asks of its stop: the longest is the longest a close can wait for it.
void stopChecksOfLargestFile (benchmark::State& state)
{
    const auto file = writeLargestNoteFile();
    std::vector<double> gapsMs;
    for (auto _ : state)
    {
        auto last = std::chrono::steady_clock::now();
        gapsMs.clear();
        const auto sequence = readDemoSequence (file, [&]
                                                {
                                                    const auto now = std::chrono::steady_clock::now();
                                                    gapsMs.push_back (std::chrono::duration<double, std::milli> (now - last).count());
                                                    last = now;
                                                    return false;
                                                });
        gapsMs.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - last).count());
        benchmark::DoNotOptimize (sequence.noteEvents.size());
    }
    std::sort (gapsMs.begin(), gapsMs.end());
    state.counters["checks"] = (double) gapsMs.size() - 1;
    state.counters["longest_gap_ms"] = gapsMs.back();
    state.counters["second_gap_ms"] = gapsMs[gapsMs.size() - 2];
    file.deleteFile();
}
BENCHMARK (stopChecksOfLargestFile)->Iterations (3)->UseRealTime()->Unit (benchmark::kMillisecond);

BENCHMARK (closeWhileReadingLargestFile)
    ->Arg (0)->Arg (5)->Arg (50)->Arg (200)->Arg (400)->Arg (600)
    ->Iterations (10)->UseManualTime()->Unit (benchmark::kMillisecond);

// Each iteration also reads the file, outside the timing: a fixed count keeps
// the run short.
BENCHMARK (constructPlayer)->Arg (30000)->Arg (100000)->Iterations (30)->Unit (benchmark::kMicrosecond);

} // namespace
} // namespace tavrelin
