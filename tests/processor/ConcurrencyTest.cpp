// The processor's threads as the stand-alone wrapper runs them: the audio
// thread renders under the player's callback lock, the keyboard and the demo
// player post notes from their own threads, and the message thread loads
// states and presets (outside that lock) and restarts the device (inside it).
// Meant to run under ThreadSanitizer as well as in the ordinary builds.

#include "tests/support/StateTestSupport.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tavrelin::test
{
namespace
{

#if TAVRELIN_SANITIZED_BUILD
constexpr int kMessageRounds = 120;
#else
constexpr int kMessageRounds = 400;
#endif

constexpr int kBlockSize = 256;

struct BlockCheck
{
    bool sounded = false;
    bool legal = true;
};

BlockCheck processOne (TavrelinAudioProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    p.processBlock (buffer, midi);
    BlockCheck check;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (ch, i);
            check.legal = check.legal && std::isfinite (x) && std::abs (x) <= 1.0f;
            check.sounded = check.sounded || x != 0.0f;
        }
    return check;
}

// Catches the engine clear of a state load overlapping the audio thread's
// use of the engine, notes from other threads reaching the engine while it is
// rendered or replaced, and a rate change or a preset load racing a block:
// ThreadSanitizer reports each as a data race. In any build, no block may
// carry a sample that is not finite or beyond full scale, and the instrument
// must still play afterwards.
TEST (ConcurrencyTest, LoadsPresetsAndRateChangesRaceAudioAndNoteThreads)
{
    const TemporaryFolder temporary;
    auto p = makeProcessor (temporary.get());
    std::mutex callbackLock; // the wrapper's audio player holds it around every block

    // States to load: random legal ones, the default and a refused one.
    std::vector<juce::MemoryBlock> states;
    for (int seed = 1; seed <= 3; ++seed)
    {
        auto source = makeProcessor (temporary.get());
        juce::Random random (seed);
        for (int i = 0; i < kNumParameters; ++i)
            setValue (*source, i, parameterAt (*source, i).convertFrom0to1 (random.nextFloat()));
        setValue (*source, findParameterIndex ("rls"), 1.0f);
        states.push_back (stateOf (*source));
    }
    states.push_back (stateOf (*p));
    states.push_back (juce::MemoryBlock ("VC2!\x05\0\0\0<Tav", 13));
    const auto presetPath = (temporary / "race.tvp").getFullPathName();
    ASSERT_TRUE (p->savePresetFile (presetPath, "race"));

    {
        const std::lock_guard<std::mutex> lock (callbackLock);
        p->prepareToPlay (44100.0, kBlockSize);
    }

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, soundingBlocks { 0 }, illegalBlocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, kBlockSize);
        juce::MidiBuffer midi;
        for (int n = 0; ! stop.load(); ++n)
        {
            // The device's own MIDI: notes, the tone controller (which also
            // moves a parameter from this thread) and the pitch wheel.
            if (n % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n % 48, (juce::uint8) 100), n % kBlockSize);
            if (n % 16 == 5)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, n % 128), 0);
            if (n % 16 == 9)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, (n * 517) % 16384), 3);
            BlockCheck check;
            {
                const std::lock_guard<std::mutex> lock (callbackLock);
                check = processOne (*p, buffer, midi);
            }
            midi.clear();
            ++blocks;
            soundingBlocks += check.sounded ? 1 : 0;
            illegalBlocks += check.legal ? 0 : 1;
            std::this_thread::yield();
        }
    });

    // The on-screen keyboard and the demo player.
    auto notes = [&] (int channel, int firstNote) {
        for (int n = 0; ! stop.load(); ++n)
        {
            const int note = firstNote + n % 24;
            p->handleMidiMessage (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (40 + n % 80)));
            std::this_thread::yield();
            p->handleMidiMessage (juce::MidiMessage::noteOff (channel, note));
            std::this_thread::yield();
        }
    };
    std::thread keyboard (notes, 1, 36);
    std::thread demo (notes, 10, 48);

    // The message thread.
    const double rates[] = { 48000.0, 44100.0 };
    for (int round = 0; round < kMessageRounds; ++round)
    {
        const auto& state = states[(size_t) round % states.size()];
        p->setStateInformation (state.getData(), (int) state.getSize());

        if (round % 7 == 3)
        {
            EXPECT_TRUE (p->loadPresetFile (presetPath));
        }

        if (round % 40 == 20)
        {
            const std::lock_guard<std::mutex> lock (callbackLock);
            p->prepareToPlay (rates[(round / 40) % 2], kBlockSize);
        }
        std::this_thread::yield();
    }

    stop = true;
    audio.join();
    keyboard.join();
    demo.join();

    EXPECT_EQ (0, illegalBlocks.load());
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ ("", illegalParameter (*p));
    std::printf ("concurrency: %d message rounds, %d blocks, %d of them sounding\n", kMessageRounds, blocks.load(),
                 soundingBlocks.load());

    // Alone again, the instrument plays.
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
    EXPECT_TRUE (processOne (*p, buffer, midi).sounded);
}

} // namespace
} // namespace tavrelin::test
