// Pins the engine's output bit for bit: a fixed performance over both reverbs
// and three device rates is reduced to one 64-bit FNV-1a checksum of every
// sample's bits. A change that was meant to leave the sound alone (a
// refactoring, a compiler flag, a vectorised loop) must keep the number; a
// change that moves the sound on purpose updates it, and says so.

#include "engine/DrumheadEngine.h"
#include "engine/EngineRate.h"
#include "engine/ParameterTable.h"
#include "engine/RoomFdn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace tavrelin
{
namespace
{

class Checksum
{
public:
    void add (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (bits >> (8 * i)) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    }

    std::uint64_t value() const noexcept { return hash; }

private:
    std::uint64_t hash = 0xCBF29CE484222325ull;
};

// One performance: three strikes, a bend, controller 1 and a release, with
// the parameters handed over at every 64-sample block as the processor does.
void perform (Checksum& sum, float deviceRate, float revType)
{
    restartRandomFraction();
    auto engine = std::make_unique<DrumheadEngine> (engineRateFor (deviceRate));
    engine->seedGenerators (20240611);
    engine->prepare (deviceRate, true);

    using P = ParameterIndex;
    float values[kNumParameters];
    for (int i = 0; i < kNumParameters; ++i)
        values[i] = (float) kParameterTable[i].defaultValue;
    const std::pair<P, float> moved[] = {
        { P::revmode, revType }, { P::room, 0.5f }, { P::size, 0.6f }, { P::roomfilt, 0.7f }, { P::ns, 0.3f },
        { P::chaos, 0.5f }, { P::bend, 0.3f }, { P::hp2hz, 0.2f }, { P::ntonrnd, 30.0f }, { P::ntonrndmute, 20.0f },
        { P::rimhs, 1.0f }, { P::KTt1, 100.0f }, { P::compmixamount, -20.0f },
    };
    for (const auto& [parameter, value] : moved)
        values[toIndex (parameter)] = value;

    const int blocks = (int) (1.5f * deviceRate) / 64;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == 0)
            engine->trigger (48, 1.0f);
        if (b == blocks / 4)
        {
            engine->setPitchBend (12000);
            engine->trigger (60, 0.7f);
        }
        if (b == blocks / 2)
        {
            engine->setToneOverride (0.4f);
            engine->trigger (72, 0.5f);
        }
        if (b == 3 * blocks / 4)
            engine->noteOff();
        values[toIndex (P::glide)] = 0.457f + 0.1f * (float) (b % 8) / 8.0f;

        for (int i = 0; i < kNumParameters; ++i)
            engine->setParameter (i, values[i]);
        for (int n = 0; n < 64; ++n)
        {
            float left = 0.0f, right = 0.0f;
            engine->renderSample (left, right);
            sum.add (left);
            sum.add (right);
        }
    }
}

TEST (EngineChecksum, FixedPerformanceRendersTheSameBits)
{
    Checksum sum;
    for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (const float revType : { 0.0f, 1.0f })
            perform (sum, rate, revType);
    EXPECT_EQ (sum.value(), 0x899052EF2ABF8E6Dull) << std::hex << sum.value();
}

} // namespace
} // namespace tavrelin
