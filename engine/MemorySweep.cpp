/*
 * Zeroes the listed delay buffers and then the listed spans within a byte budget they share,
 * resuming where the previous call stopped. The cursors nextBuffer, nextSpan and spanOffset carry
 * that progress between calls; restart resets them together with the list.
 */
#include "engine/MemorySweep.h"

#include <cstring>

namespace tavrelin
{

void MemorySweep::restart() noexcept
{
    numBuffers = 0;
    numSpans = 0;
    nextBuffer = 0;
    nextSpan = 0;
    spanOffset = 0;
}

void MemorySweep::add (DelayBuffer& buffer) noexcept
{
    if (numBuffers < kMaxBuffers)
        buffers[numBuffers++] = &buffer;
}

void MemorySweep::add (void* data, std::size_t bytes) noexcept
{
    if (numSpans < kMaxSpans)
        spans[numSpans++] = { static_cast<unsigned char*> (data), bytes };
}

bool MemorySweep::sweep (std::size_t maxBytes) noexcept
{
    std::size_t budget = maxBytes;
    while (nextBuffer < numBuffers)
    {
        const std::size_t samples = budget / sizeof (float);
        // Example: a budget of 1000 bytes lets a buffer clear up to 250 samples; SIZE_MAX is
        // capped at kDelayLineSize, which finishes every buffer in one call.
        const int limit = samples < (std::size_t) kDelayLineSize ? (int) samples : kDelayLineSize;
        const int cleared = buffers[nextBuffer]->clearOldest (limit);
        budget -= sizeof (float) * (std::size_t) cleared;
        // A buffer never holds more than kDelayLineSize written samples.
        const bool clean = cleared < limit || limit == kDelayLineSize;
        // The budget ran out inside this buffer; the next call resumes with it.
        if (! clean)
            return false;
        ++nextBuffer;
    }
    while (nextSpan < numSpans)
    {
        const Span& span = spans[nextSpan];
        const std::size_t left = span.bytes - spanOffset;
        const std::size_t count = left < budget ? left : budget;
        std::memset (span.data + spanOffset, 0, count);
        budget -= count;
        // The budget ran out mid-span; spanOffset keeps the place for the next call.
        if (count < left)
        {
            spanOffset += count;
            return false;
        }
        ++nextSpan;
        spanOffset = 0;
    }
    return true;
}

} // namespace tavrelin
