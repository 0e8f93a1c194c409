#include "engine/DelayLine.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tavrelin
{

void DelayBuffer::FreeDeleter::operator() (float* p) const noexcept { std::free (p); }

namespace
{
// Every buffer of the mesh is written at the same index in every sample.
// Buffers that began at the same offset within a page would compete for one
// cache set, so successive buffers begin a few cache lines apart.
constexpr int kStaggerSteps = 64;
constexpr int kFloatsPerCacheLine = 16;
std::atomic<unsigned> nextStagger { 0 };
} // namespace

DelayBuffer::DelayBuffer()
{
    constexpr size_t kAllocated = (size_t) (kDelayLineSize + kOverhang + kStaggerSteps * kFloatsPerCacheLine);
    storage.reset (static_cast<float*> (std::malloc (sizeof (float) * kAllocated)));
    if (storage == nullptr)
        throw std::bad_alloc();
    // Writing every page now keeps the kernel's first-touch page faults off
    // the audio thread. The compiler folds malloc and memset into calloc,
    // which leaves fresh pages untouched, so each page also gets a write it
    // cannot drop.
    std::memset (storage.get(), 0, sizeof (float) * kAllocated);
    volatile float* const samples = storage.get();
    for (size_t i = 0; i < kAllocated; i += 1024)
        samples[i] = 0.0f;

    const unsigned step = (nextStagger.fetch_add (1, std::memory_order_relaxed) * 5u) % (unsigned) kStaggerSteps;
    buffer = storage.get() + step * kFloatsPerCacheLine;
}

void DelayBuffer::clear() noexcept
{
    const std::uint64_t written = writesSinceClear;
    writesSinceClear = 0;
    if (written == 0)
        return;
    // Everything is zero afterwards, the copies past the end included.
    std::memset (buffer + kDelayLineSize, 0, sizeof (float) * (size_t) kOverhang);
    if (written >= (std::uint64_t) kDelayLineSize)
    {
        std::memset (buffer, 0, sizeof (float) * (size_t) kDelayLineSize);
        return;
    }
    const int count = (int) written;
    const int start = (writeIndex - count) & kDelayLineMask;
    if (start < writeIndex)
    {
        std::memset (buffer + start, 0, sizeof (float) * (size_t) count);
    }
    else
    {
        std::memset (buffer + start, 0, sizeof (float) * (size_t) (kDelayLineSize - start));
        std::memset (buffer, 0, sizeof (float) * (size_t) writeIndex);
    }
}

} // namespace tavrelin
