#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation of this test program passes through here: operator
// new is replaced, and the C allocation functions are wrapped at link time
// (the framework's own buffers use malloc, not new). An allocation counts only
// on a thread that armed the counter, so the convolution's loader thread and
// the test's own bookkeeping go free.
namespace
{
thread_local bool allocationCounterArmed = false;
std::atomic<int> armedAllocations { 0 };

inline void noteAllocation() noexcept
{
    if (allocationCounterArmed)
        armedAllocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

extern "C"
{
void* __real_malloc (size_t);
void* __real_calloc (size_t, size_t);
void* __real_realloc (void*, size_t);
int __real_posix_memalign (void**, size_t, size_t);
void* __real_aligned_alloc (size_t, size_t);
void* __real_memalign (size_t, size_t);

void* __wrap_malloc (size_t size) { noteAllocation(); return __real_malloc (size); }
void* __wrap_calloc (size_t count, size_t size) { noteAllocation(); return __real_calloc (count, size); }
void* __wrap_realloc (void* p, size_t size) { noteAllocation(); return __real_realloc (p, size); }
int __wrap_posix_memalign (void** p, size_t alignment, size_t size) { noteAllocation(); return __real_posix_memalign (p, alignment, size); }
void* __wrap_aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __real_aligned_alloc (alignment, size); }
void* __wrap_memalign (size_t alignment, size_t size) { noteAllocation(); return __real_memalign (alignment, size); }
}

namespace
{
void* allocate (std::size_t size)
{
    noteAllocation();
    if (void* p = __real_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;
    if (__real_posix_memalign (&p, std::max ((std::size_t) alignment, sizeof (void*)), size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace tavrelin::test
{
namespace
{

class ArmedScope
{
public:
    ArmedScope() { allocationCounterArmed = true; }
    ~ArmedScope() { allocationCounterArmed = false; }
};

template <typename Fn>
int allocationsDuring (Fn&& fn)
{
    const int before = armedAllocations.load();
    {
        const ArmedScope armed;
        fn();
    }
    return armedAllocations.load() - before;
}

// Catches a counter that is blind: without this, a broken wrap would let
// every real-time test below pass.
TEST (RealTimeSafety, CounterSeesNewAndTheFrameworksMalloc)
{
    EXPECT_GT (allocationsDuring ([] { delete new int (1); }), 0);
    EXPECT_GT (allocationsDuring ([] { juce::MemoryBlock block (1000); }), 0);
    EXPECT_GT (allocationsDuring ([] { juce::AudioBuffer<float> buffer (2, 300); }), 0);
    int onOtherThread = -1;
    std::thread other ([&] { onOtherThread = allocationsDuring ([] {}); });
    const auto unarmedWork = allocationsDuring ([] {});
    other.join();
    EXPECT_EQ (onOtherThread, 0);
    EXPECT_EQ (unarmedWork, 0);
}

// Catches any allocation on the audio thread: in the MIDI handler, the
// controller-1 parameter change, the engine's parameter mappings (the HP-24
// coefficient exchange among them), the "Diffuser" mix and its pieces for
// blocks longer than prepared, across device rates and block sizes.
TEST (RealTimeSafety, ProcessBlockNeverAllocates)
{
    const double rates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    const int blockSizes[] = { 1, 32, 64, 512, 4096 };
    // Both shorter than the longest block, so that one always goes through
    // the "Diffuser" in pieces.
    const int preparedMaximums[] = { 1024, 256 };
    const char* const moving[] = { "hp2hz", "size", "t1", "roomfilt", "lp1hz", "compmixamount", "output" };

    ProcessorRig rig ({ 44100.0, 512, 0.25f });
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::Random random (7);
    int step = 0;

    for (const double rate : rates)
    {
        for (const int prepared : preparedMaximums)
        {
            rig.prepare (rate, prepared);
            for (const int blockSize : blockSizes)
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, prepared for " + juce::String (prepared) + ", blocks of "
                              + juce::String (blockSize));
                // Short blocks are costly for a convolution prepared for long
                // ones, so fewer of them run.
                const int numBlocks = juce::jlimit (4, 64, 4096 / blockSize);
                const int every = juce::jmax (1, numBlocks / 4);
                int allocations = 0;
                for (int b = 0; b < numBlocks; ++b, ++step)
                {
                    // Everything a block is given is made ready outside the
                    // counted call, as the device and the host do.
                    buffer.setSize (2, blockSize, false, false, true);
                    buffer.clear();
                    midi.clear();
                    if (b % every == 0)
                    {
                        midi.addEvent (juce::MidiMessage::noteOn (1 + step % 16, 36 + step % 40, (juce::uint8) 110), 0);
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, step % 128), blockSize - 1);
                        midi.addEvent (juce::MidiMessage::pitchWheel (1, (step * 997) % 16384), blockSize / 2);
                        midi.addEvent (juce::MidiMessage::noteOff (1, 60), blockSize - 1);
                        rig.processor->handleMidiMessage (juce::MidiMessage::noteOn (2, 48, (juce::uint8) 90));
                    }
                    if (b % every == every / 2)
                    {
                        rig.set (moving[step % std::size (moving)], random.nextFloat());
                        rig.set ("revmode", (float) (step % 2));
                        rig.set ("convowet", (b / every) % 2 == 0 ? 0.4f : 0.0f);
                    }
                    allocations += allocationsDuring ([&] { rig.processor->processBlock (buffer, midi); });
                }
                EXPECT_EQ (allocations, 0);
            }
        }
    }
}

} // namespace
} // namespace tavrelin::test
