#include "engine/EngineRate.h"
#include "tests/engine/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace tavrelin
{
namespace
{

using test::EngineRig;
using test::identical;
using test::Settings;
using P = ParameterIndex;

//==============================================================================
// Every parameter reaches the sound

struct EffectCase
{
    ParameterIndex parameter;
    float value;     // a legal value other than the default
    Settings context; // what the parameter needs in order to matter
    int note = 60;
};

std::vector<float> strikeWith (const Settings& settings, int note)
{
    EngineRig rig (44100.0f, 44100.0f, settings);
    return rig.strike (note, rig.seconds (0.25));
}

// The same strike for a context already played is taken from the last run.
const std::vector<float>& referenceStrike (const Settings& settings, int note)
{
    static std::map<std::pair<Settings, int>, std::vector<float>> played;
    const auto key = std::make_pair (settings, note);
    auto found = played.find (key);
    if (found == played.end())
        found = played.emplace (key, strikeWith (settings, note)).first;
    return found->second;
}

TEST (DrumheadEngineSound, EveryMappedParameterChangesTheOutput)
{
    // Catches a mapping that writes a member nothing reads, an index wired to
    // the wrong member, or a stage that is skipped. Each row moves one
    // parameter from its default in a context where it is audible: "Main HP"
    // acts only in node mode, "dB HS" only with the shelf, the compressor's
    // ratio only above its threshold, "Rand Mute" only with a feedback above
    // the 0.83 floor, the key-tracking amounts only away from note 60, "Env R"
    // only with sustained noise, the reverb parameters only with a wet signal.
    const Settings wetDiffuser = { { P::room, 0.5f }, { P::revmode, 0.0f } };
    const Settings wetRoom = { { P::room, 0.5f }, { P::revmode, 1.0f } };
    const EffectCase cases[] = {
        { P::t1, 0.3f, {} },
        { P::suspwr, 0.5f, {} },
        { P::t2, 0.5f, {} },
        { P::midnode, 0.0f, {} },
        { P::ratios2modes, 2.0f, {} },
        { P::rndratios, 3.0f, {} },
        { P::rflct, 0.0f, {} },
        { P::rimhs, 1.0f, {} },
        { P::lp1hz, 0.2f, {} },
        { P::hs1dB, -1.0f, { { P::rimhs, 1.0f } } },
        { P::hp1Hz, 0.5f, { { P::midnode, 1.0f } } },
        { P::hitsize, 0.8f, {} },
        { P::hithard, 0.9f, {} },
        { P::hittone, 0.3f, {} },
        { P::hitreso, 0.8f, {} },
        { P::ns, 0.5f, {} },
        { P::noiselp, 0.3f, {} },
        { P::rls, 0.1f, { { P::ns, 0.5f } } },
        { P::lp2hz, 0.8f, {} },
        { P::high, 0.0f, {} },
        { P::room, 0.5f, { { P::revmode, 0.0f } } },
        { P::room, 0.5f, { { P::revmode, 1.0f } } },
        { P::size, 0.6f, wetDiffuser },
        { P::size, 0.6f, wetRoom },
        { P::roomfilt, 0.9f, wetDiffuser },
        { P::roomfilt, 0.9f, wetRoom },
        { P::revmode, 0.0f, { { P::room, 0.5f } } },
        { P::drytrig, 0.5f, {} },
        { P::hp2hz, 0.5f, {} },
        { P::output, 0.8f, {} },
        { P::chaos, 0.0f, {} },
        { P::finetune, 1.0f, {} },
        { P::glide, 0.9f, {} },
        { P::bend, 0.5f, {} },
        { P::ntonrndmute, 50.0f, { { P::suspwr, 1.0f } } },
        { P::pos, 0.5f, {} },
        { P::ntonrnd, 30.0f, {} },
        { P::compmixgain, 1.5f, {} },
        { P::compmixratio, 1.0f, { { P::compmixamount, -30.0f } } },
        { P::compmixamount, -12.0f, {} },
        { P::KTt1, 100.0f, {}, 72 },
        { P::KTdamp, 100.0f, {}, 72 },
        { P::KThit, 100.0f, {}, 72 },
    };
    for (const auto& c : cases)
    {
        const auto& record = parameterRecord (c.parameter);
        SCOPED_TRACE (std::string (record.name) + " (" + record.paramID + ") to " + std::to_string (c.value));
        ASSERT_NE ((float) record.defaultValue, c.value);
        auto moved = c.context;
        moved.emplace_back (c.parameter, c.value);
        EXPECT_FALSE (identical (referenceStrike (c.context, c.note), strikeWith (moved, c.note)));
    }
}

TEST (DrumheadEngineSound, UnusedParametersChangeNothing)
{
    // "SJDamps", "Main LP", "Gate", "Env A" and the processor's "Diffuser"
    // mix have no place in the model: catches one of them wired to a member.
    const Settings contexts[] = {
        { { P::revmode, 0.0f }, { P::room, 0.5f }, { P::ns, 0.5f } },
        { { P::revmode, 1.0f }, { P::room, 0.5f }, { P::ns, 0.5f }, { P::midnode, 0.0f } },
    };
    const std::pair<ParameterIndex, float> moves[] = {
        { P::sjvalue, 0.9f }, { P::ap1filter, 0.0f }, { P::arenv, 0.0f }, { P::atk, 1.0f }, { P::convowet, 1.0f }
    };
    for (const auto& context : contexts)
    {
        const auto reference = strikeWith (context, 60);
        for (const auto& move : moves)
        {
            auto moved = context;
            moved.push_back (move);
            EXPECT_TRUE (identical (reference, strikeWith (moved, 60))) << parameterRecord (move.first).name;
        }
    }
}

//==============================================================================
// Pitch

// Fundamental period in seconds: the shortest lag whose normalised
// autocorrelation peak comes within 10 % of the highest one between the
// lags of highestHz and lowestHz (so a multiple of the period is not taken
// for it), refined by a parabola through the peak.
double measurePeriod (const std::vector<float>& x, double rate, double lowestHz, double highestHz)
{
    const size_t begin = (size_t) (0.2 * rate);
    const size_t length = (size_t) (0.4 * rate);
    const int minLag = (int) (rate / highestHz);
    const int maxLag = (int) (rate / lowestHz);

    std::vector<double> r ((size_t) maxLag + 2, 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;
        for (size_t i = begin; i < begin + length; ++i)
        {
            const double a = x[i], b = x[i + (size_t) lag];
            sum += a * b;
            energyA += a * a;
            energyB += b * b;
        }
        r[(size_t) lag] = sum / std::sqrt (energyA * energyB + 1e-300);
    }
    double highest = -1.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        highest = std::fmax (highest, r[(size_t) lag]);
    int best = maxLag;
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[(size_t) lag] >= 0.9 * highest && r[(size_t) lag] >= r[(size_t) lag - 1] && r[(size_t) lag] >= r[(size_t) lag + 1])
        {
            best = lag;
            break;
        }
    const double left = r[(size_t) best - 1], centre = r[(size_t) best], right = r[(size_t) best + 1];
    const double offset = 0.5 * (left - right) / (left - 2.0 * centre + right);
    return (best + offset) / rate;
}

TEST (DrumheadEngineSound, KeyTrackingRaisesNoteSeventyTwoByAnOctave)
{
    // Catches key tracking that misses the base delay, a base delay that is
    // not scaled by the running rate, and tuning that drifts with the rate.
    // A plain setting keeps the pitch steady: no self-modulation, auto bend
    // or reverb, a transmitting middle and a long feedback.
    const Settings plain = { { P::KTt1, 100.0f }, { P::chaos, 0.0f }, { P::midnode, 0.0f }, { P::suspwr, 1.0f }, { P::revmode, 0.0f } };
    double period60At44k = 0.0;
    for (float rate : { 44100.0f, 48000.0f })
    {
        SCOPED_TRACE (std::to_string (rate) + " Hz");
        EngineRig low (rate, rate, plain);
        const double period60 = measurePeriod (low.strike (60, low.seconds (0.7)), rate, 15.0, 400.0);
        EngineRig high (rate, rate, plain);
        const double period72 = measurePeriod (high.strike (72, high.seconds (0.7)), rate, 15.0, 400.0);
        RecordProperty ("fundamental60_" + std::to_string ((int) rate), std::to_string (1.0 / period60));

        EXPECT_NEAR (period60 / period72, 2.0, 0.02);
        if (rate == 44100.0f)
            period60At44k = period60;
        else
            EXPECT_NEAR (period60 / period60At44k, 1.0, 0.01);
    }
}

//==============================================================================
// Random play

#if defined(__SANITIZE_ADDRESS__) || ! defined(__OPTIMIZE__)
constexpr double kFuzzSecondsPerCase = 1.5; // the instrumented build runs far slower
#else
constexpr double kFuzzSecondsPerCase = 6.5; // 65 s of audio over the ten cases
#endif

float randomValueOnGrid (juce::Random& random, const ParameterDescriptor& p)
{
    // Ends of the range come up often: that is where the mappings break.
    const int pick = random.nextInt (8);
    if (pick == 0)
        return (float) p.minValue;
    if (pick == 1)
        return (float) p.maxValue;
    if (p.interval > 0.0)
    {
        const int steps = (int) std::lround ((p.maxValue - p.minValue) / p.interval);
        return (float) (p.minValue + p.interval * random.nextInt (steps + 1));
    }
    return (float) (p.minValue + (p.maxValue - p.minValue) * random.nextDouble());
}

struct FuzzCase
{
    float rate, revType;
};

class DrumheadEngineRandomPlay : public ::testing::TestWithParam<FuzzCase>
{
};

TEST_P (DrumheadEngineRandomPlay, StaysFiniteAndBounded)
{
    // Catches any combination of settings, notes, bends and rates that drives
    // the model to non-numbers, infinity or a runaway. The bound: the mesh sum
    // is clipped to ±1; the emphasis adds at most four times a resonant
    // low-pass difference, the reverbs a few times their input, the level
    // stage 8, the make-up gain 2 × 10^(48/40) = 31.7 and the DC blockers 2:
    // a few thousand at the very most, against a usual peak near 1.
    constexpr float kBound = 1.0e4f;
    const auto [rate, revType] = GetParam();
    EngineRig rig (engineRateFor (rate), rate);
    auto& e = *rig.engine;
    juce::Random random ((juce::int64) rate * 2 + (juce::int64) revType);
    float loudest = 0.0f;

    const int total = rig.seconds (kFuzzSecondsPerCase);
    for (int done = 0; done < total;)
    {
        const int events = random.nextInt (4);
        for (int k = 0; k < events; ++k)
        {
            switch (random.nextInt (6))
            {
                case 0: e.trigger (20 + random.nextInt (70), random.nextFloat()); break;
                case 1: e.noteOff(); break;
                case 2: e.setPitchBend (random.nextInt (16384)); break;
                case 3: e.setToneOverride (random.nextBool() ? -1.0f : (float) random.nextInt (128) / 127.0f); break;
                default:
                {
                    const int index = random.nextInt (kNumParameters);
                    rig.values[index] = randomValueOnGrid (random, kParameterTable[index]);
                }
            }
        }
        rig.values[27] = revType;

        const int block = std::min (total - done, 16 + random.nextInt (497));
        const auto out = rig.render (block);
        for (int i = 0; i < block; ++i)
        {
            const float v = out[(size_t) i];
            if (! (std::fabs (v) < kBound))
            {
                std::string settings;
                for (int p = 0; p < kNumParameters; ++p)
                    settings += std::to_string (p) + "=" + std::to_string (rig.values[p]) + " ";
                FAIL() << "sample " << done + i << " is " << v << " with " << settings;
            }
            loudest = std::fmax (loudest, std::fabs (v));
        }
        done += block;
    }
    EXPECT_FALSE (rig.channelsDiffered);
    EXPECT_EQ (e.takeNonNumberReport(), 0);
    RecordProperty ("loudest", std::to_string (loudest));
}

INSTANTIATE_TEST_SUITE_P (Rates, DrumheadEngineRandomPlay,
                          ::testing::Values (FuzzCase { 16000.0f, 0.0f }, FuzzCase { 16000.0f, 1.0f },
                                             FuzzCase { 44100.0f, 0.0f }, FuzzCase { 44100.0f, 1.0f },
                                             FuzzCase { 48000.0f, 0.0f }, FuzzCase { 48000.0f, 1.0f },
                                             FuzzCase { 96000.0f, 0.0f }, FuzzCase { 96000.0f, 1.0f },
                                             FuzzCase { 192000.0f, 0.0f }, FuzzCase { 192000.0f, 1.0f }),
                          [] (const ::testing::TestParamInfo<FuzzCase>& info)
                          {
                              return std::to_string ((int) info.param.rate) + "Hz_"
                                     + (info.param.revType != 0.0f ? "Room" : "Diffuser");
                          });

TEST (DrumheadEngineSound, DiffuserReverbStaysBoundedAtLowRates)
{
    // The diffusers are near-allpasses whose gain peaks at (1 + g) / (1 - g)
    // (4 for the 0.6 diffuser); only the smoothers' cut keeps the loop below
    // unity, and their coefficient grows as the rate falls. Left unheld, a
    // bright setting at a low device rate grows the tail without bound (even
    // with "Wet Gain" 0, once it is infinite: infinity times 0 is not a number).
    struct Case
    {
        float rate, size, bright;
    };
    for (const auto& c : { Case { 16000.0f, 0.2f, 0.9f }, Case { 22050.0f, 0.4f, 1.0f }, Case { 32000.0f, 1.0f, 1.0f },
                           Case { 44100.0f, 1.0f, 1.0f } })
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, Size " + std::to_string (c.size) + ", Bright "
                      + std::to_string (c.bright));
        EngineRig rig (44100.0f, c.rate, { { P::revmode, 0.0f }, { P::room, 0.5f }, { P::size, c.size }, { P::roomfilt, c.bright } });
        const auto out = rig.strike (60, rig.seconds (3.0));
        float peak = 0.0f;
        for (float v : out)
            peak = std::isfinite (v) ? std::fmax (peak, std::fabs (v)) : INFINITY;
        EXPECT_LT (peak, 10.0f);
    }
}

} // namespace
} // namespace tavrelin
