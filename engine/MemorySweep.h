#pragma once

#include "engine/DelayLine.h"

#include <cstddef>

namespace tavrelin
{

// Zeroes a list of memory a bounded number of bytes at a time, so that
// clearing hundreds of megabytes can be spread over many audio samples:
// delay buffers (only what they hold since their last clear) and plain
// spans, in the order they were added. Holds no memory of its own; what it
// lists must stay in place until the sweep is done.
class MemorySweep
{
public:
    // Room for what the engine lists: 19 lines, and 3 diffusers and 15 room
    // network lines as spans.
    static constexpr int kMaxBuffers = 24;
    static constexpr int kMaxSpans = 24;

    // Forgets the list; the sweep is done until something is added.
    void restart() noexcept;
    // Beyond kMaxBuffers or kMaxSpans, an addition is ignored.
    void add (DelayBuffer& buffer) noexcept;
    void add (void* data, std::size_t bytes) noexcept;

    // Zeroes at most maxBytes more; returns whether everything listed is zero.
    bool sweep (std::size_t maxBytes) noexcept;

private:
    struct Span
    {
        unsigned char* data;
        std::size_t bytes;
    };

    DelayBuffer* buffers[kMaxBuffers] = {};
    Span spans[kMaxSpans] = {};
    int numBuffers = 0;
    int numSpans = 0;
    // The buffer, then the span and the bytes into it, the sweep has reached.
    int nextBuffer = 0;
    int nextSpan = 0;
    std::size_t spanOffset = 0;
};

} // namespace tavrelin
