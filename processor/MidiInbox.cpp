/*
 * Queues one MIDI message of at most three bytes for the audio thread.
 */
#include "processor/MidiInbox.h"

namespace tavrelin
{

bool MidiInbox::post (const juce::uint8* data, int size) noexcept
{
    const std::lock_guard<std::mutex> lock (producerMutex);
    // The scope publishes the slot only at return, after its bytes are copied.
    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
        return false;

    auto& slot = slots[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    slot.size = (juce::uint8) juce::jlimit (0, 3, size);
    for (int i = 0; i < slot.size; ++i)
        slot.bytes[i] = data[i];
    return true;
}

} // namespace tavrelin
