#include "engine/DelayLine.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tavrelin
{

void DelayLine::FreeDeleter::operator() (float* p) const noexcept { std::free (p); }

DelayLine::DelayLine()
{
    buffer.reset (static_cast<float*> (std::malloc (sizeof (float) * (size_t) kDelayLineSize)));
    if (buffer == nullptr)
        throw std::bad_alloc();
    // Writing every page now keeps the kernel's first-touch page faults off
    // the audio thread. The compiler folds malloc and memset into calloc,
    // which leaves fresh pages untouched, so each page also gets a write it
    // cannot drop.
    std::memset (buffer.get(), 0, sizeof (float) * (size_t) kDelayLineSize);
    volatile float* const samples = buffer.get();
    for (int i = 0; i < kDelayLineSize; i += 1024)
        samples[i] = 0.0f;
}

void DelayLine::clear() noexcept
{
    smoothedDelay = 0.0;
    const int count = samplesSinceClear;
    samplesSinceClear = 0;
    if (count == 0)
        return;
    if (count >= kDelayLineSize)
    {
        std::memset (buffer.get(), 0, sizeof (float) * (size_t) kDelayLineSize);
        return;
    }
    const int start = (writeIndex - count) & kDelayLineMask;
    if (start < writeIndex)
    {
        std::memset (buffer.get() + start, 0, sizeof (float) * (size_t) count);
    }
    else
    {
        std::memset (buffer.get() + start, 0, sizeof (float) * (size_t) (kDelayLineSize - start));
        std::memset (buffer.get(), 0, sizeof (float) * (size_t) writeIndex);
    }
}

} // namespace tavrelin
