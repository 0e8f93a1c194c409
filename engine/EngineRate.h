#pragma once

namespace tavrelin
{

// The rate an engine is constructed for, from the audio device's rate: 48 kHz
// when the device runs at exactly 48, 96, 192 or 384 kHz, else 44.1 kHz. The
// construction rate fixes the mallet bounds and the room network's lengths;
// the engine then runs at the device's own rate.
constexpr float engineRateFor (double deviceRate) noexcept
{
    return (deviceRate == 48000.0 || deviceRate == 96000.0 || deviceRate == 192000.0 || deviceRate == 384000.0)
               ? 48000.0f
               : 44100.0f;
}

} // namespace tavrelin
