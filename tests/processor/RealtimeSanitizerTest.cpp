// Runs processBlock under RealtimeSanitizer: inside the marked section any
// call that may allocate, free, lock, wait or enter the kernel ends the
// program with a report naming the call and its stack. Unlike the counting
// test, it sees the calls made inside shared libraries too.

#include "tests/processor/ProcessorRig.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

extern "C"
{
void __rtsan_realtime_enter();
void __rtsan_realtime_exit();
// The program's calls to fftwf_destroy_plan go to the framework's wrappers;
// this is FFTW's own.
void __real_fftwf_destroy_plan (fftwf_plan);
}

namespace tavrelin::test
{
namespace
{

class RealtimeSection
{
public:
    RealtimeSection() { __rtsan_realtime_enter(); }
    ~RealtimeSection() { __rtsan_realtime_exit(); }
};

// Catches a build in which the sanitizer is not there or does not see into
// shared libraries: then the run below would pass whatever the audio path did.
// The second case is the transform the framework's FFT used to run: FFTW in
// place on an unaligned array, which allocates inside the library.
TEST (RealtimeSanitizerDeathTest, SeesAllocationsInThisProgramAndInSharedLibraries)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_DEATH (
        {
            const RealtimeSection section;
            void* volatile p = std::malloc (64);
            std::free (p);
        },
        "malloc");

    const int n = 1024;
    auto* data = fftwf_alloc_real (2 * (n / 2 + 1) + 1);
    float* unaligned = data + 1;
    auto plan = fftwf_plan_many_dft_r2c (1, &n, 1, unaligned, nullptr, 1, 0,
                                         reinterpret_cast<fftwf_complex*> (unaligned), nullptr, 1, 0,
                                         FFTW_ESTIMATE | FFTW_UNALIGNED);
    ASSERT_NE (plan, nullptr);
    EXPECT_DEATH (
        {
            const RealtimeSection section;
            fftwf_execute (plan);
        },
        "");
    __real_fftwf_destroy_plan (plan);
    fftwf_free (data);
}

// Catches anything on the audio path that may allocate, lock or wait: the
// "Diffuser" convolution's transforms and its change-over to the impulse
// response loaded in the background, the engine hand-over, notes and the
// wheel, controller 1 and its way to the "Tone" parameter, the parameter
// mappings (both reverbs among them), and blocks longer than prepared, at
// every device rate.
TEST (RealtimeSanitizer, ProcessBlockStaysRealTimeSafe)
{
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    struct Blocks { int size; int prepared; };
    const Blocks blockCases[] = { { 1, 1 }, { 7, 7 }, { 64, 64 }, { 512, 512 }, { 4096, 4096 }, { 1500, 256 } };
    const char* const automated[] = { "hp2hz", "size", "t1", "roomfilt", "lp1hz", "compmixamount", "output", "high",
                                      "room", "hitsize", "ratios2modes" };
    // Enough samples for every partition of the convolution to run more than
    // once after the loaded impulse response took over.
    constexpr int kSamplesPerSetting = 16384;

    ProcessorRig rig;
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    juce::Random random (11);
    int step = 0;

    for (const double rate : rates)
    {
        for (const auto blocks : blockCases)
        {
            rig.prepare (rate, blocks.prepared);
            for (const float diffuser : { 0.0f, 0.5f })
            {
                for (const float roomMode : { 0.0f, 1.0f })
                {
                    SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blocks.size) + ", Diffuser "
                                  + juce::String (diffuser) + ", Rev Type " + juce::String (roomMode));
                    rig.set ("convowet", diffuser);
                    rig.set ("revmode", roomMode);

                    const int numBlocks = juce::jmax (4, kSamplesPerSetting / blocks.size);
                    int afterLoad = 0;
                    for (int b = 0; b < numBlocks || (rig.processor->getDiffuserImpulseLength() == 0 && b < 64 * numBlocks);
                         ++b, ++step)
                    {
                        // What a block is given is made ready outside the
                        // section, as the device and the host do.
                        buffer.setSize (2, blocks.size, false, false, true);
                        buffer.clear();
                        midi.clear();
                        if (b % 8 == 0)
                        {
                            midi.addEvent (juce::MidiMessage::noteOn (1 + step % 16, 36 + step % 40, (juce::uint8) 110), 0);
                            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, step % 128), blocks.size - 1);
                            midi.addEvent (juce::MidiMessage::pitchWheel (1, (step * 997) % 16384), blocks.size / 2);
                            midi.addEvent (juce::MidiMessage::noteOff (1, 60), blocks.size - 1);
                        }
                        // The host automates a parameter every block.
                        const char* id = automated[step % (int) std::size (automated)];
                        auto* parameter = rig.processor->parameters.getParameter (id);
                        parameter->setValueNotifyingHost (random.nextFloat());

                        {
                            const RealtimeSection section;
                            rig.processor->processBlock (buffer, midi);
                        }

                        rig.processor->deliverControllerTone();
                        if (rig.processor->getDiffuserImpulseLength() > 0)
                            ++afterLoad;
                    }
                    EXPECT_GT (afterLoad, 0) << "the impulse response never arrived";
                }
            }
        }
    }
}

} // namespace
} // namespace tavrelin::test

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
