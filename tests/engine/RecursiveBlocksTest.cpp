#include "engine/EnvelopeGenerator.h"
#include "engine/Flush.h"
#include "engine/OnePoleFilter.h"
#include "engine/ResonantLowpass.h"
#include "engine/SoftClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrelin
{
namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

//==============================================================================
// Flush

// Catches a >= in place of >, a lost not-a-number check, or a small-value
// threshold taken as the double 1e-8 instead of the widened single-precision one.
TEST (Flush, KeepsOnlyValuesStrictlyBeyondTheThreshold)
{
    const double t = kDenormalThreshold;
    const double aboveT = std::nextafter (t, 1.0);
    const double small = kSmallValueThreshold;

    struct Case { double v; double threshold; double expected; };
    const Case cases[] = {
        { 0.0, t, 0.0 },
        { t, t, 0.0 },
        { -t, t, 0.0 },
        { 1e-30, t, 0.0 },
        { -1e-30, t, 0.0 },
        { 5e-324, t, 0.0 },
        { aboveT, t, aboveT },
        { -aboveT, t, -aboveT },
        { kNaN, t, 0.0 },
        { kInf, t, kInf },
        { -kInf, t, -kInf },
        { 0.75, t, 0.75 },
        { 9.99999993922529e-09, small, 0.0 },
        { 1e-8, small, 1e-8 }, // the widened threshold lies just below 1e-8
        { -5e-9, small, 0.0 },
    };

    EXPECT_EQ ((double) kDenormalThreshold, 1.1754943508222875e-29);
    EXPECT_EQ ((double) kSmallValueThreshold, 9.99999993922529e-09);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "v = " << c.v << ", threshold = " << c.threshold);
        const double d = flush (c.v, c.threshold);
        EXPECT_EQ (d, c.expected);
        EXPECT_FALSE (std::isnan (d));

        // The single-precision flush agrees wherever the value is a float.
        if ((double) (float) c.v == c.v)
        {
            EXPECT_EQ (flush ((float) c.v, (float) c.threshold), (float) c.expected);
        }
    }
    EXPECT_EQ (flush (NAN), 0.0f);
}

//==============================================================================
// OnePoleFilter

// Catches a missing clamp (Nyquist and not-a-number cutoffs give poles outside
// the design range) and a gain that does not complement the pole.
TEST (OnePoleFilter, CutoffIsClampedToTheDesignRange)
{
    struct Case { double hz; double rate; double expectedRatio; };
    const Case cases[] = {
        { 100000.0, 44100.0, 0.46 },
        { 0.0, 44100.0, 2e-5 },
        { kNaN, 44100.0, 2e-5 },
        { -300.0, 44100.0, 2e-5 },
        { 1000.0, kNaN, 2e-5 },
        { 1000.0, 48000.0, 1000.0 / 48000.0 },
        { 0.46 * 48000.0, 48000.0, 0.46 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz at " << c.rate);
        OnePoleFilter filter;
        filter.setCutoff (c.hz, c.rate);
        EXPECT_DOUBLE_EQ (filter.pole, std::exp (-kTwoPi * c.expectedRatio));
        EXPECT_EQ (filter.gain, 1.0 - filter.pole);
    }
}

// Catches a wrong recursion (the impulse response must be gain·poleⁿ) and a
// tail that lingers as denormals instead of ending in an exact zero.
TEST (OnePoleFilter, ImpulseResponseIsGeometricAndEndsInExactZero)
{
    OnePoleFilter filter;
    filter.setCutoff (1000.0, 48000.0);

    double previous = filter.processLowpass (1.0);
    EXPECT_DOUBLE_EQ (previous, filter.gain);

    for (int n = 1; n < 200; ++n)
    {
        const double y = filter.processLowpass (0.0);
        EXPECT_NEAR (y, filter.gain * std::pow (filter.pole, n), 1e-12 * filter.gain * std::pow (filter.pole, n)) << "n = " << n;
        previous = y;
    }

    int n = 200;
    for (; n < 10000 && filter.state != 0.0; ++n)
    {
        previous = filter.state;
        filter.processLowpass (0.0);
        ASSERT_TRUE (filter.state == 0.0 || std::fabs (filter.state) > kDenormalThreshold) << "n = " << n;
    }
    EXPECT_EQ (filter.state, 0.0);
    EXPECT_LE (filter.pole * previous, (double) kDenormalThreshold); // it ended where the next value fell inside T
}

// Catches a high-pass that subtracts the updated state instead of the old one
// and a low-pass whose DC gain is not 1.
TEST (OnePoleFilter, ConstantInputPassesTheLowpassAndVanishesFromTheHighpass)
{
    OnePoleFilter lowpass, highpass;
    lowpass.setCutoff (200.0, 48000.0);
    highpass.setCutoff (200.0, 48000.0);

    EXPECT_EQ (highpass.processHighpass (0.7), 0.7); // x minus the state before the update (0)
    EXPECT_DOUBLE_EQ (highpass.state, highpass.gain * 0.7);

    double low = 0.0, high = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        low = lowpass.processLowpass (0.7);
        high = highpass.processHighpass (0.7);
    }
    EXPECT_NEAR (low, 0.7, 1e-12);
    EXPECT_NEAR (high, 0.0, 1e-12);
}

// Catches a not-a-number that survives in the state, and a reset that drops
// the coefficients along with the state.
TEST (OnePoleFilter, NotANumberIsFlushedAndResetKeepsCoefficients)
{
    OnePoleFilter filter;
    filter.setCutoff (500.0, 44100.0);
    const double pole = filter.pole;

    filter.processLowpass (1.0);
    EXPECT_EQ (filter.processLowpass (kNaN), 0.0);
    EXPECT_EQ (filter.state, 0.0);
    EXPECT_EQ (filter.processLowpass (1.0), filter.gain);

    filter.reset();
    EXPECT_EQ (filter.state, 0.0);
    EXPECT_EQ (filter.pole, pole);
    EXPECT_EQ (filter.gain, 1.0 - pole);
}

//==============================================================================
// ResonantLowpass

// Catches a missing 50 Hz floor, a factor 2.046 taken in double precision, and
// a cap other than exactly 0.98.
TEST (ResonantLowpass, CutoffCoefficientFloorsAt50HzAndCapsAt098)
{
    // hz x 2.046 x pi / 48000, worked out with the factor in single precision
    // (2.0460000038146973); in double precision 1000 Hz would give 0.13391038686.
    struct Case { double hz; double expected; };
    const Case cases[] = {
        { 20.0, 0.006695519355446814 },
        { -1000.0, 0.006695519355446814 },
        { 50.0, 0.006695519355446814 },
        { 1000.0, 0.13391038710893627 },
        { 7000.0, 0.9373727097625539 },
        { 7400.0, 0.98 },
        { 30000.0, 0.98 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz");
        ResonantLowpass filter;
        filter.setSampleRate (48000.0);
        filter.setCutoff (c.hz);
        EXPECT_DOUBLE_EQ (filter.coefficient, c.expected);
    }

    ResonantLowpass at20, at50;
    at20.setSampleRate (44100.0);
    at50.setSampleRate (44100.0);
    at20.setCutoff (20.0);
    at50.setCutoff (50.0);
    EXPECT_EQ (at20.coefficient, at50.coefficient);
}

// Catches feedback that does not follow the current coefficient or is not
// capped at 0.99 (the mallet filter's q 0.8 is always at the cap).
TEST (ResonantLowpass, ResonanceFeedbackFollowsTheCoefficient)
{
    struct Case { double hz; double q; };
    const Case cases[] = {
        { 20.0, 0.8 }, { 1000.0, 0.8 }, { 30000.0, 0.8 },
        { 20.0, 0.4 }, { 1000.0, 0.4 }, { 3000.0, 0.4 }, { 5000.0, 0.4 }, { 30000.0, 0.4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz, q " << c.q);
        ResonantLowpass filter;
        filter.setSampleRate (48000.0);
        filter.setCutoff (c.hz);
        const double coefficient = filter.coefficient;
        filter.setResonance (c.q);

        const double expected = std::min (0.99, c.q / (1.0 - coefficient) + c.q);
        EXPECT_DOUBLE_EQ (filter.feedback, expected);
        if (c.q == 0.8)
        {
            EXPECT_EQ (filter.feedback, 0.99);
        }
    }

    // A coefficient set beyond the stable range is pulled back before the feedback is formed.
    ResonantLowpass filter;
    filter.coefficient = 1.5;
    filter.setResonance (0.4);
    EXPECT_EQ (filter.coefficient, 0.99999);
    EXPECT_EQ (filter.feedback, 0.99);
}

// Catches a second stage fed from the old first stage, a wrong band term, or a
// high output taken after the update. Values are exact binary fractions.
TEST (ResonantLowpass, ProcessFollowsTheTwoStageRecursion)
{
    ResonantLowpass filter;
    filter.coefficient = 0.5;
    filter.feedback = 0.5;

    struct Step { double x; double state1; double state2; double highOutput; };
    const Step steps[] = {
        { 1.0, 0.5, 0.25, 1.0 },
        { 1.0, 0.8125, 0.53125, 0.5 },
        { 0.0, 0.4765625, 0.50390625, -0.8125 },
    };

    for (const auto& s : steps)
    {
        EXPECT_EQ (filter.process (s.x), s.state2);
        EXPECT_EQ (filter.state1, s.state1);
        EXPECT_EQ (filter.state2, s.state2);
        EXPECT_EQ (filter.highOutput, s.highOutput);
    }

    // A not-a-number input leaves zeroed states rather than poisoning the filter.
    EXPECT_EQ (filter.process (kNaN), 0.0);
    EXPECT_EQ (filter.state1, 0.0);
    EXPECT_EQ (filter.state2, 0.0);
}

//==============================================================================
// EnvelopeGenerator

// Catches steps computed from the unclamped rate or in double precision.
TEST (EnvelopeGenerator, PrepareDerivesStepsFromAtLeast22050Hz)
{
    struct Case { float sampleRate; float rate; };
    const Case cases[] = { { 44100.0f, 44100.0f }, { 8000.0f, 22050.0f }, { 96000.0f, 96000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        EnvelopeGenerator env;
        env.level = 0.3f;
        env.state = EnvelopeState::follow;
        env.prepare (c.sampleRate);
        EXPECT_EQ (env.rate, c.rate);
        EXPECT_EQ (env.attackStep, 1.0f / (c.rate * 0.001f));
        EXPECT_EQ (env.releaseStep, 1.0f / (c.rate * 2.5f));
        EXPECT_EQ (env.level, 0.3f);
        EXPECT_EQ (env.state, EnvelopeState::follow);
    }

    EnvelopeGenerator env;
    env.prepare (44100.0f);
    env.setReleaseTime (0.5f);
    EXPECT_EQ (env.releaseStep, 1.0f / (0.5f * 44100.0f));
    env.setReleaseTime (0.0f);
    EXPECT_EQ (env.releaseStep, 1.0f / (0.001f * 44100.0f));
}

// Catches an attack that is cut back to the target, switches late, or does not
// start from the current level; and a follow that is not capped at 1.
TEST (EnvelopeGenerator, AttackRisesLinearlyThenFollowsTheTarget)
{
    EnvelopeGenerator env;
    env.prepare (44100.0f);
    env.state = EnvelopeState::attack;

    float expected = 0.0f;
    int samples = 0;
    while (env.state == EnvelopeState::attack && samples < 100)
    {
        expected += env.attackStep;
        EXPECT_EQ (env.getNextSample (0.5f), expected);
        ++samples;
    }
    EXPECT_EQ (samples, 23); // 22/44.1 < 0.5 <= 23/44.1
    EXPECT_EQ (env.state, EnvelopeState::follow);
    EXPECT_GT (env.level, 0.5f);

    struct Case { float target; float level; };
    const Case follows[] = { { 0.5f, 0.5f }, { 1.7f, 1.0f }, { 0.3f, 0.3f }, { -0.2f, -0.2f }, { NAN, 0.0f } };
    for (const auto& c : follows)
    {
        SCOPED_TRACE (c.target);
        EXPECT_EQ (env.getNextSample (c.target), c.level);
        EXPECT_EQ (env.state, EnvelopeState::follow);
    }

    // A new attack during a release resumes from the level the release reached.
    env.level = 0.3f;
    env.state = EnvelopeState::release;
    const float released = env.getNextSample (0.5f);
    env.state = EnvelopeState::attack;
    EXPECT_EQ (env.getNextSample (1.0f), released + env.attackStep);
}

// Catches the squared curve applied to quiet targets, or the quiet linear step
// applied to loud ones, and a missing switch to idle near 2e-5.
TEST (EnvelopeGenerator, ReleaseStepsLinearlyOrSquaredUntilIdle)
{
    struct Case { float level; float target; float expected; };
    const float step = 1.0f / (44100.0f * 2.5f);
    const Case cases[] = {
        { 0.5f, 0.5f, 0.5f - step },
        { 0.5f, 0.99f, 0.5f - step },
        { 0.5f, 1.2f, (0.5f - step) * (0.5f - step) },
        { 0.5f, 1.0f, (0.5f - step) * (0.5f - step) },
        { 1.0f, 1.0f, (1.0f - step) * (1.0f - step) },
        { 0.01f, 3.0f, (0.01f - step) * (0.01f - step) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << ", target " << c.target);
        EnvelopeGenerator env;
        env.prepare (44100.0f);
        env.level = c.level;
        env.state = EnvelopeState::release;
        EXPECT_EQ (env.getNextSample (c.target), c.expected);
        EXPECT_EQ (env.state, EnvelopeState::release);
    }

    // From 0.5 toward a loud target the squares reach idle within a few samples.
    EnvelopeGenerator env;
    env.prepare (44100.0f);
    env.level = 0.5f;
    env.state = EnvelopeState::release;
    int samples = 0;
    while (env.state != EnvelopeState::idle && samples < 10)
    {
        env.getNextSample (1.2f);
        ++samples;
    }
    EXPECT_LE (samples, 5);
    EXPECT_EQ (env.state, EnvelopeState::idle);
    EXPECT_EQ (env.level, 0.0f);

    // At or below 2e-5 the envelope ends: idle, level and output 0.
    struct Threshold { float level; bool stillReleasing; };
    const Threshold thresholds[] = { { 4e-5f, true }, { 2.5e-5f, false }, { 0.0f, false } };
    for (const auto& t : thresholds)
    {
        SCOPED_TRACE (t.level);
        EnvelopeGenerator e;
        e.releaseStep = 1e-5f;
        e.level = t.level;
        e.state = EnvelopeState::release;
        const float out = e.getNextSample (0.5f);
        EXPECT_EQ (e.state == EnvelopeState::release, t.stillReleasing);
        if (! t.stillReleasing)
        {
            EXPECT_EQ (out, 0.0f);
            EXPECT_EQ (e.level, 0.0f);
        }
    }
}

// Catches a release that raises the level where squaring would not lower it
// (levels above 1, or a step larger than the level): under a plain squared
// rule a level of 1.5 runs away to infinity and the envelope never ends.
TEST (EnvelopeGenerator, LoudReleaseNeverRaisesTheLevelAndAlwaysEnds)
{
    struct Case { float level; float target; float releaseTime; };
    const Case cases[] = {
        { 1.5f, 1.0f, 2.5f },
        { 1.5f, 1.2f, 0.05f },
        { 3.0f, 2.0f, 0.05f },
        { 1e-4f, 1.2f, 0.001f }, // step 1/44.1: (1e-4 - step)² would be five times the level
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << ", target " << c.target);
        EnvelopeGenerator env;
        env.prepare (44100.0f);
        env.setReleaseTime (c.releaseTime);
        env.level = c.level;
        env.state = EnvelopeState::release;

        const long limit = (long) (c.level / env.releaseStep) + 10;
        long samples = 0;
        float previous = env.level;
        while (env.state != EnvelopeState::idle && samples < limit)
        {
            const float next = env.getNextSample (c.target);
            ASSERT_LE (next, previous) << "after " << samples << " samples";
            previous = next;
            ++samples;
        }
        EXPECT_EQ (env.state, EnvelopeState::idle);
        EXPECT_EQ (env.level, 0.0f);
    }
}

// Catches an idle envelope that reports a stale level, and an unknown state
// value that changes the level.
TEST (EnvelopeGenerator, IdleAndUnknownStatesHoldStill)
{
    EnvelopeGenerator idle;
    idle.level = 0.3f;
    EXPECT_EQ (idle.getNextSample (1.0f), 0.0f);
    EXPECT_EQ (idle.level, 0.0f);

    // Release set on an idle envelope returns to idle at the next sample.
    idle.state = EnvelopeState::release;
    EXPECT_EQ (idle.getNextSample (1.0f), 0.0f);
    EXPECT_EQ (idle.state, EnvelopeState::idle);

    EnvelopeGenerator unknown;
    unknown.level = 0.42f;
    unknown.state = static_cast<EnvelopeState> (7);
    EXPECT_EQ (unknown.getNextSample (1.0f), 0.42f);
    EXPECT_EQ (unknown.level, 0.42f);
}

//==============================================================================
// softClip

// Catches a wrong curve, a discontinuity at ±2t, and a tiny or not-a-number
// input that escapes the flush.
TEST (SoftClip, SaturatesParabolicallyToTheThreshold)
{
    struct Case { float x; float threshold; float expected; };
    const Case cases[] = {
        { 3.0f, 1.0f, 1.0f },
        { -3.0f, 1.0f, -1.0f },
        { 1.0f, 1.0f, 0.75f },
        { -1.0f, 1.0f, -0.75f },
        { 2.0f, 1.0f, 1.0f },
        { -2.0f, 1.0f, -1.0f },
        { 0.5f, 1.0f, 0.4375f },
        { 1e-30f, 1.0f, 0.0f },
        { NAN, 1.0f, 0.0f },
        { INFINITY, 1.0f, 1.0f },
        { -INFINITY, 1.0f, -1.0f },
        { 4.0f, 2.0f, 2.0f },
        { 2.0f, 2.0f, 1.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "x " << c.x << ", t " << c.threshold);
        EXPECT_EQ (softClip (c.x, c.threshold), c.expected);
    }
}

} // namespace
} // namespace tavrelin
