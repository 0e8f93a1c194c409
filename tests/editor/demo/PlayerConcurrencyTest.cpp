#include "tests/support/TemporaryFolder.h"
#include "tests/editor/demo/PlayerRig.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

// Speed changes, starts and stops from this thread against the running
// timer thread. Under ThreadSanitizer this catches any unguarded sharing of
// the tempo, index and position; in every build it checks that a stopped
// player has nothing sounding and that a restart always lands at the start.
TEST (DemoPlayerConcurrencyTest, SpeedChangesAgainstARunningTimer)
{
#if TAVRELIN_SANITIZED_BUILD
    constexpr int rounds = 40;
#else
    constexpr int rounds = 200;
#endif
    const tavrelin::test::TemporaryFolder temporary;
    const auto& folder = temporary.get();
    const auto file = folder.getChildFile ("rools1.mid");

    // A note every 10 ms (tempo 1.0), released 5 ms later.
    std::vector<FileEvent> events;
    for (int i = 0; i < 40; ++i)
    {
        events.push_back ({ i * 10, 40 + i, 100, true });
        events.push_back ({ i * 10 + 5, 40 + i, 64, false });
    }
    writeMidiFile (file, events, 420);

    juce::MidiKeyboardState keyboard;
    NoteLog log;
    keyboard.addListener (&log);
    {
        MidiFilePlayer player (keyboard, file);
        juce::Random random (1234);
        player.startPlayback();

        for (int round = 0; round < rounds; ++round)
        {
            const auto before = log.size();

            // Index and position are read here while the tick writes them.
            EXPECT_GE (player.eventIndex.load(), 0);
            EXPECT_LT (player.eventIndex.load(), player.getNoteEvents().size());
            EXPECT_GE (player.elapsedMs.load(), 0);

            // Turned like a knob moved quickly, until the timer has sent
            // something: the writes overlap the ticks' reads. The first
            // event is due at 0, so every restart is served by a tick. A
            // tick already under way when the first turn came may still
            // send the event it had reached, and only that one.
            const auto isFirstEvent = [] (const SentNote& e) { return e.note == 40 && e.on; };
            for (int turn = 0; log.size() == before && turn < 200000000; ++turn)
                player.restartAtTempo (0.4 + 2.1 * random.nextDouble());
            auto sent = log.get();
            ASSERT_GT (sent.size(), before);
            const auto first = isFirstEvent (sent[before]) ? before : before + 1;
            for (int turn = 0; log.size() <= first && turn < 200000000; ++turn)
                player.restartAtTempo (0.4 + 2.1 * random.nextDouble());

            // A restart seen by halves would let a tick send some later
            // event first.
            sent = log.get();
            ASSERT_GT (sent.size(), first);
            EXPECT_EQ (sent[first].note, 40) << "round " << round;
            EXPECT_TRUE (sent[first].on) << "round " << round;

            if (round % 10 == 9)
            {
                player.stopPlayback();
                EXPECT_FALSE (anyNoteOn (keyboard)) << "round " << round;
                player.restartAtTempo (1.0);
                EXPECT_EQ (player.eventIndex.load(), 0);
                EXPECT_EQ (player.elapsedMs.load(), 0);
                player.startPlayback();
            }
        }
        player.stopPlayback();
        EXPECT_FALSE (anyNoteOn (keyboard));
        EXPECT_GT (log.size(), (size_t) rounds);
    }
    keyboard.removeListener (&log);
    folder.deleteRecursively();
}

} // namespace
} // namespace tavrelin::test
