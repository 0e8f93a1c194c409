#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace tavrelin
{

// Who may touch the engine: the audio thread for one block, or another
// thread while it clears or replaces it. The audio thread only tries, with
// one atomic exchange, and renders silence when it cannot have it: it never
// waits and never wakes a waiting thread. The other threads queue among
// themselves on a mutex, then wait for the block in progress to end.
class EngineHandOver
{
public:
    // Audio thread: true when it may use the engine until leaveAudio.
    bool tryEnterAudio() noexcept
    {
        int expected = kFree;
        return state.compare_exchange_strong (expected, kAudio, std::memory_order_acquire, std::memory_order_relaxed);
    }

    void leaveAudio() noexcept { state.store (kFree, std::memory_order_release); }

    // Any other thread: holds the engine for the object's life.
    class Claim
    {
    public:
        explicit Claim (EngineHandOver& h) : handOver (h), queue (h.claimants)
        {
            // At most one block long: the audio thread gives it up at the
            // end of the block and cannot enter again while it is claimed.
            for (int expected = kFree;
                 ! handOver.state.compare_exchange_weak (expected, kClaimed, std::memory_order_acquire, std::memory_order_relaxed);
                 expected = kFree)
                std::this_thread::yield();
        }

        ~Claim() { handOver.state.store (kFree, std::memory_order_release); }

        Claim (const Claim&) = delete;
        Claim& operator= (const Claim&) = delete;

    private:
        EngineHandOver& handOver;
        std::lock_guard<std::mutex> queue;
    };

private:
    static constexpr int kFree = 0, kAudio = 1, kClaimed = 2;
    std::atomic<int> state { kFree };
    std::mutex claimants;
};

} // namespace tavrelin
