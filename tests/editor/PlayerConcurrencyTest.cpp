#include "tests/editor/PlayerRig.h"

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
    const auto folder = juce::File::createTempFile ("player-threads");
    ASSERT_TRUE (folder.createDirectory());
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
            player.restartAtTempo (0.4 + 2.1 * random.nextDouble());

            // Index and position are read here while the tick writes them.
            EXPECT_GE (player.eventIndex.load(), 0);
            EXPECT_LT (player.eventIndex.load(), player.getNoteEvents().size());
            EXPECT_GE (player.elapsedMs.load(), 0);

            // Waits, without a clock, for the timer to send something.
            for (int spin = 0; log.size() == before && spin < 200000000; ++spin)
                juce::Thread::yield();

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
