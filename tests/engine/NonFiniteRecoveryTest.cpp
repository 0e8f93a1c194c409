#include "tests/engine/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tavrelin
{
namespace
{

using test::EngineRig;
using test::Settings;
using test::allFinite;
using test::allZero;
using test::peak;
using test::rms;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every delay buffer the sound lives in: the mesh's and the diffuser reverb's.
template <typename Fn>
void forEachDelayBuffer (DrumheadEngine& e, Fn&& fn)
{
    for (auto& line : e.middleUnit.lines)
        fn (line);
    for (auto& unit : e.branchUnits)
        for (auto& line : unit.lines)
            fn (line);
    for (auto& line : e.diffuserReverb.reverbLines)
        fn (line);
}

// The most samples a recovery can take: every line written all the way
// round, the diffusers, and the room network's lines.
int recoveryBound (const DrumheadEngine& e)
{
    const std::size_t bytes = 19 * sizeof (float) * (std::size_t) kDelayLineSize + 3 * sizeof (float) * (std::size_t) kDiffuserSize
                              + kRoomLines * sizeof (double) * (std::size_t) e.room->lines.capacity;
    return (int) ((bytes + DrumheadEngine::kRecoveryBytesPerSample - 1) / DrumheadEngine::kRecoveryBytesPerSample);
}

void waitForRecovery (EngineRig& rig)
{
    const int bound = recoveryBound (*rig.engine);
    for (int rendered = 0; rig.engine->isRecovering() && rendered <= bound; rendered += EngineRig::kBlockSize)
        rig.render (EngineRig::kBlockSize);
    ASSERT_FALSE (rig.engine->isRecovering());
}

bool delayMemoryIsZero (DrumheadEngine& e)
{
    bool zero = true;
    forEachDelayBuffer (e, [&zero] (const DelayBuffer& line) {
        for (int i = 0; i < kDelayLineSize && zero; ++i)
            zero = line.sampleAt (i) == 0.0f;
    });
    for (const auto& diffuser : e.diffuserReverb.diffusers)
        for (const float sample : diffuser.buffer)
            zero = zero && sample == 0.0f;
    return zero;
}

// A played engine in room mode with a non-number in every delay sample and
// an infinity in the room network: the next output spoils, and the recovery
// has everything to clear.
EngineRig spoiledEngine (float rate, double playedSeconds)
{
    EngineRig rig (rate, rate, Settings { { ParameterIndex::revmode, 1.0f }, { ParameterIndex::room, 0.5f } });
    rig.strike (48, rig.seconds (playedSeconds));
    forEachDelayBuffer (*rig.engine, [] (DelayBuffer& line) {
        for (int i = 0; i < kDelayLineSize; ++i)
            line.write (kNaN);
    });
    rig.engine->room->dampers.state[3] = -kInf;
    return rig;
}

// Catches a non-number or an infinity that settles for good in a state no
// flush clears (the compressor's envelope, the room network, a one-pole
// state holding an infinity): once the bad value is gone, the next strike
// must sound, finite, with both reverbs and with the compressor on.
TEST (DrumheadEngineRecovery, NextStrikeSoundsAfterANonFiniteOutput)
{
    struct Case
    {
        const char* what;
        float roomMode;
        std::function<void (EngineRig&)> spoil;
        std::function<void (EngineRig&)> restore;
    };
    const auto parameter = [] (ParameterIndex index, float value) {
        return [index, value] (EngineRig& rig) { rig.set ({ { index, value } }); };
    };
    const auto defaultOf = [] (ParameterIndex index) {
        return [index] (EngineRig& rig) { rig.set ({ { index, (float) parameterRecord (index).defaultValue } }); };
    };
    const Case cases[] = {
        { "HS-Gain not a number, room network", 1.0f, parameter (ParameterIndex::high, kNaN), defaultOf (ParameterIndex::high) },
        { "HS-Gain not a number, diffuser reverb", 0.0f, parameter (ParameterIndex::high, kNaN), defaultOf (ParameterIndex::high) },
        { "Wet Gain not a number", 1.0f, parameter (ParameterIndex::room, kNaN), defaultOf (ParameterIndex::room) },
        { "Level not a number", 1.0f, parameter (ParameterIndex::output, kNaN), defaultOf (ParameterIndex::output) },
        { "Level infinite", 0.0f, parameter (ParameterIndex::output, kInf), defaultOf (ParameterIndex::output) },
        { "infinity in a DC blocker", 1.0f, [] (EngineRig& rig) { rig.engine->dcBlockers[0].state = kInf; }, [] (EngineRig&) {} },
        { "infinity in the room network", 1.0f, [] (EngineRig& rig) { rig.engine->room->dampers.state[3] = -kInf; },
          [] (EngineRig&) {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A low compressor threshold keeps the compressor working on the output.
        EngineRig rig (44100.0f, 44100.0f, Settings { { ParameterIndex::revmode, c.roomMode }, { ParameterIndex::compmixamount, -24.0f }, { ParameterIndex::room, 0.5f } });
        rig.strike (48, rig.seconds (0.1));

        c.spoil (rig);
        const auto spoiled = rig.render (rig.seconds (0.05));
        EXPECT_FALSE (allFinite (spoiled)) << "the case should spoil the output";

        c.restore (rig);
        waitForRecovery (rig);
        const auto after = rig.strike (48, rig.seconds (0.3));
        EXPECT_TRUE (allFinite (after));
        EXPECT_GT (rms (after, 0, after.size()), 1e-3);
    }
}

// Catches a recovery that clears everything in one sample (tens of
// milliseconds, an overrun of several audio blocks), one that sounds or
// shows a level before the memory is clean, misses a buffer, takes longer
// than its bound, or lets a note in mid-way. Notes, parameters and the wheel
// keep coming meanwhile; the note is dropped, so the engine is silent after
// the recovery until the next one.
TEST (DrumheadEngineRecovery, SilentWhileTheMemoryClearsInSlicesThenSoundsAgain)
{
    auto rig = spoiledEngine (48000.0f, 0.2);
    auto& e = *rig.engine;
    const int bound = recoveryBound (e);

    float left = 0.0f, right = 0.0f;
    e.renderSample (left, right);
    EXPECT_FALSE (std::isfinite (left)) << "the planted values should spoil the output";
    ASSERT_TRUE (e.isRecovering());

    int silent = 0;
    bool allSilent = true;
    while (e.isRecovering() && silent <= bound)
    {
        if (silent % EngineRig::kBlockSize == 0)
            rig.applyParameters();
        if (silent == 1000)
        {
            e.trigger (60, 1.0f);
            e.setPitchBend (12000);
            rig.value (ParameterIndex::ns) = 0.5f;
        }
        e.renderSample (left, right);
        allSilent = allSilent && left == 0.0f && right == 0.0f && e.getMeterLevel() == 0.0f;
        ++silent;
    }
    EXPECT_TRUE (allSilent);
    // Every slice spends its whole budget, so the bound is met exactly.
    EXPECT_EQ (silent, bound);
    EXPECT_TRUE (delayMemoryIsZero (e));
    EXPECT_TRUE (roomFdnIsAtRest (e.room.get()));

    EXPECT_TRUE (allZero (rig.render (rig.seconds (0.1)))) << "nothing of the dropped note or the old sound";
    const auto after = rig.strike (48, rig.seconds (0.3));
    EXPECT_TRUE (allFinite (after));
    EXPECT_GT (rms (after, 0, after.size()), 1e-3);
    EXPECT_LE (peak (after), 1.0f);
}

// Catches a prepare that leaves a recovery half done: the room network's
// lines still ringing behind non-finite states, the compressor or the meter
// spoiled, or the engine silent for the rest of a recovery nobody needs.
TEST (DrumheadEngineRecovery, PrepareMidwayEndsItWithACleanEngine)
{
    struct Case
    {
        const char* what;
        float rate;
        bool updateCoefficients;
    };
    const Case cases[] = {
        { "silenced, as a state load does", 44100.0f, false },
        { "prepared for a new device rate", 96000.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto rig = spoiledEngine (44100.0f, 0.2);
        // A thousand samples before the end: the mesh is clean, the room
        // network's lines are not.
        rig.render (recoveryBound (*rig.engine) - 1000);
        ASSERT_TRUE (rig.engine->isRecovering());

        rig.engine->prepare (c.rate, c.updateCoefficients);

        EXPECT_FALSE (rig.engine->isRecovering());
        EXPECT_TRUE (delayMemoryIsZero (*rig.engine));
        EXPECT_TRUE (roomFdnIsAtRest (rig.engine->room.get()));
        EXPECT_TRUE (allZero (rig.render (rig.seconds (0.1))));
        const auto after = rig.strike (48, rig.seconds (0.3));
        EXPECT_TRUE (allFinite (after));
        EXPECT_GT (rms (after, 0, after.size()), 1e-3);
    }
}

} // namespace
} // namespace tavrelin
