#include "engine/DrumheadEngine.h"

#include <cstdint>

namespace tavrelin
{

void DrumheadEngine::beginRecovery() noexcept
{
    // Clearing hundreds of megabytes at once would overrun the audio block
    // several times over; the engine stays silent and clears in slices.
    listDelayMemory();
    // With finite states to feed it, the room network's lines hold nothing
    // but finite values: it keeps its tail, as prepare leaves it.
    recoveryClearsRoom = ! roomFdnIsFinite (room.get());
    if (recoveryClearsRoom)
        for (int i = 0; i < room->lines.lineCount; ++i)
            delayMemorySweep.add (room->lines.buffer[i], sizeof (double) * (std::size_t) room->lines.capacity);
    recovering = true;
    publishedMeterLevel.store (0.0f, std::memory_order_relaxed);
}

void DrumheadEngine::renderRecoverySample (float& left, float& right) noexcept
{
    left = 0.0f;
    right = 0.0f;
    if (delayMemorySweep.sweep (kRecoveryBytesPerSample))
        finishRecovery();
}

void DrumheadEngine::finishRecovery() noexcept
{
    // Everything that carries a value from one sample to the next starts
    // again, so the next note sounds; the parameters' mappings stay.
    delayMemorySweep.sweep (SIZE_MAX);
    clearStatesBesideDelayMemory();
    if (recoveryClearsRoom)
        clearRoomFdnStates (room.get());
    compressor.reset();
    meterEnvelope.level = 0.0f;
    noiseEnvelope.level = 0.0f;
    publishedMeterLevel.store (0.0f, std::memory_order_relaxed);
    recovering = false;
}

} // namespace tavrelin
