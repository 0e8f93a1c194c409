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

int DelayBuffer::clearOldest (int maxSamples) noexcept
{
    const int written = writesSinceClear < (std::uint64_t) kDelayLineSize ? (int) writesSinceClear : kDelayLineSize;
    const int count = written < maxSamples ? written : (maxSamples > 0 ? maxSamples : 0);
    if (count == 0)
        return 0;

    const int start = (writeIndex - written) & kDelayLineMask;
    const int beforeWrap = count < kDelayLineSize - start ? count : kDelayLineSize - start;
    std::memset (buffer + start, 0, sizeof (float) * (size_t) beforeWrap);
    std::memset (buffer, 0, sizeof (float) * (size_t) (count - beforeWrap));
    // The copies past the end follow the first samples, cleared or not.
    std::memcpy (buffer + kDelayLineSize, buffer, sizeof (float) * (size_t) kOverhang);
    writesSinceClear = (std::uint64_t) (written - count);
    return count;
}

} // namespace tavrelin
