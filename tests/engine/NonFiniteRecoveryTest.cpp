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
using test::rms;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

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
        return [index] (EngineRig& rig) { rig.set ({ { index, (float) kParameterTable[toIndex (index)].defaultValue } }); };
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
        const auto after = rig.strike (48, rig.seconds (0.3));
        EXPECT_TRUE (allFinite (after));
        EXPECT_GT (rms (after, 0, after.size()), 1e-3);
    }
}

} // namespace
} // namespace tavrelin
