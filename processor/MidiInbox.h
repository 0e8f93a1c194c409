#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <mutex>

namespace tavrelin
{

// Hands MIDI messages from the message thread and the demo player's timer
// thread to the audio thread. Producers serialise among themselves with a
// mutex (neither is real-time); the audio thread only reads, lock-free. A
// full inbox drops the message.
class MidiInbox
{
public:
    static constexpr int kCapacity = 512;

    struct Message
    {
        juce::uint8 bytes[3] = {};
        juce::uint8 size = 0;
    };

    // Any thread but the audio thread. Returns false when the inbox is full.
    bool post (const juce::uint8* data, int size) noexcept;

    // Audio thread (or while it is stopped): hands every waiting message to
    // the callback, oldest first.
    template <typename Callback>
    void drain (Callback&& callback) noexcept
    {
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            callback (slots[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            callback (slots[(size_t) (scope.startIndex2 + i)]);
    }

    void discardAll() noexcept
    {
        drain ([] (const Message&) {});
    }

private:
    juce::AbstractFifo fifo { kCapacity };
    std::array<Message, kCapacity> slots;
    std::mutex producerMutex;
};

} // namespace tavrelin
