#include "engine/AllpassDiffuser.h"
#include "engine/DelayLine.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace tavrelin
{
namespace
{

// The engine's order within a sample: every line is read before it is written.
float readThenWrite (DelayLine& line, double delay, float x)
{
    const float y = line.read (delay);
    line.write (x);
    return y;
}

// A read with the glide already at the requested delay (smoothing 1 from 0
// lands exactly on it), so the read position is exactly the request.
float readAt (DelayLine& line, double delay)
{
    line.smoothingCoeff = 1.0;
    line.smoothedDelay = 0.0;
    return line.read (delay);
}

//==============================================================================
// DelayLine

// Catches an off-by-one between read and write, a missing 4-sample minimum,
// and leftovers on a fresh line.
TEST (DelayLine, ImpulseArrivesAfterExactlyTheRequestedDelay)
{
    struct Case { double requested; int arrival; };
    const Case cases[] = { { 10.0, 10 }, { 4.0, 4 }, { 1000.0, 1000 }, { 2.5, 4 }, { -3.0, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        DelayLine line;
        line.smoothingCoeff = 1.0;
        for (int n = 0; n < c.arrival + 20; ++n)
        {
            const float y = readThenWrite (line, c.requested, n == 0 ? 1.0f : 0.0f);
            ASSERT_EQ (y, n == c.arrival ? 1.0f : 0.0f) << "read " << n;
        }
    }
}

// Catches wrong Catmull-Rom weights or taps taken in the wrong direction: the
// four-point spline reproduces any quadratic exactly, at every fraction.
TEST (DelayLine, InterpolationIsExactOnQuadraticInput)
{
    const auto signal = [] (double t) { return 0.5 * t * t - 3.0 * t + 2.0; };

    for (const double delay : { 10.25, 10.5, 10.75, 4.5, 57.125 })
    {
        SCOPED_TRACE (delay);
        DelayLine line;
        line.smoothingCoeff = 1.0;
        for (int t = 0; t < 120; ++t)
        {
            const float y = readThenWrite (line, delay, (float) signal (t));
            if (t >= 62)
            {
                ASSERT_EQ (y, (float) signal (t - delay)) << "t = " << t;
            }
        }
    }
}

// Catches a mid-point that is not the four-point formula on arbitrary samples,
// and a whole-sample delay that is not returned untouched.
TEST (DelayLine, MidpointAndWholeDelaysOnNoise)
{
    test::Noise noise (7);
    std::vector<float> written;
    DelayLine line;
    for (int t = 0; t < 64; ++t)
        written.push_back (noise.next());
    for (const float x : written)
        line.write (x);

    const int now = (int) written.size();
    const auto ago = [&] (int n) { return (double) written[(size_t) (now - n)]; };

    EXPECT_NEAR (readAt (line, 10.5), (-ago (9) + 9.0 * ago (10) + 9.0 * ago (11) - ago (12)) / 16.0, 1e-6);
    EXPECT_EQ (readAt (line, 10.0), written[(size_t) (now - 10)]);
    EXPECT_EQ (readAt (line, 37.0), written[(size_t) (now - 37)]);
}

// Catches a glide that jumps, runs the wrong way, or does not restart from
// the 4-sample minimum after a clear.
TEST (DelayLine, ReadPositionGlidesTowardTheRequest)
{
    DelayLine line;
    line.smoothingCoeff = 0.25;
    const double expected[] = { 25.0, 43.75, 57.8125, 68.359375 };
    for (const double s : expected)
    {
        line.read (100.0);
        EXPECT_EQ (line.smoothedDelay, s);
    }

    line.clear();
    EXPECT_EQ (line.smoothedDelay, 0.0);
    for (int t = 1; t <= 20; ++t)
        line.write ((float) t);
    // The first glide step after the clear lands at 2.5, below the minimum: 4 samples back.
    EXPECT_EQ (line.read (10.0), 17.0f);
    EXPECT_EQ (line.smoothedDelay, 2.5);
}

// Catches an undefined int conversion of a delay that is not finite or far
// beyond the buffer: a not-a-number request restarts the glide at the minimum,
// an infinite one reads at the minimum, a huge one wraps around the buffer.
TEST (DelayLine, NonFiniteAndHugeDelaysStayInsideTheBuffer)
{
    auto line = std::make_unique<DelayLine>();
    test::Noise noise (11);
    for (int t = 0; t < kDelayLineSize + 100; ++t)
        line->write (noise.next());

    struct Case { double requested; double equivalent; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { nan, 4.0 },
        { inf, 4.0 },
        { -inf, 4.0 },
        { 1099511627776.0 + 10.5, 10.5 }, // 2^40 + 10.5
        { 3.0 * kDelayLineSize + 100.25, 100.25 },
        { 1e301, (double) kDelayLineSize }, // a multiple of 2^21: the oldest slot
        { std::numeric_limits<double>::max(), (double) kDelayLineSize },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        const float expected = readAt (*line, c.equivalent);
        EXPECT_EQ (readAt (*line, c.requested), expected);
        EXPECT_FALSE (std::isnan (line->smoothedDelay));
    }

    // The oldest slot really is the sample written 2^21 writes ago.
    EXPECT_EQ (readAt (*line, (double) kDelayLineSize), line->sampleAt (line->writeIndex));
}

// Catches index arithmetic that breaks where the write position wraps from
// 2^21 - 1 to 0: whole and fractional reads straddle the wrap.
TEST (DelayLine, ReadsAcrossTheWrapTakeTheSamplesWrittenBeforeIt)
{
    DelayLine line;
    line.writeIndex = kDelayLineSize - 8;
    line.smoothingCoeff = 1.0;

    for (int t = 0; t < 40; ++t)
    {
        const float y = readThenWrite (line, 10.5, (float) t);
        if (t >= 13)
        {
            ASSERT_EQ (y, (float) t - 10.5f) << "t = " << t;
        }
    }
    EXPECT_EQ (line.writeIndex, 32);
    EXPECT_EQ (line.sampleAt (kDelayLineSize - 1), 7.0f);
    EXPECT_EQ (line.sampleAt (0), 8.0f);
}

// Catches a clear that misses part of what was written: across the wrap,
// after a full cycle or more, and after an earlier clear.
TEST (DelayLine, ClearZeroesEverythingWritten)
{
    struct Case { const char* name; int startIndex; long firstWrites; long secondWrites; };
    const Case cases[] = {
        { "few writes", 1024, 100, 0 },
        { "across the wrap", kDelayLineSize - 50, 100, 0 },
        { "exactly one cycle", 1024, kDelayLineSize, 0 },
        { "more than one cycle", 5, kDelayLineSize + 1000, 0 },
        { "written, cleared, written again", kDelayLineSize - 10, kDelayLineSize + 7, 300 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto line = std::make_unique<DelayLine>();
        line->writeIndex = c.startIndex;
        line->smoothingCoeff = 0.3;
        for (long i = 0; i < c.firstWrites; ++i)
            line->write (1.0f + (float) (i % 3));
        if (c.secondWrites > 0)
        {
            line->clear();
            for (long i = 0; i < c.secondWrites; ++i)
                line->write (-2.0f);
        }
        line->read (500.0);
        const int writeIndex = line->writeIndex;

        line->clear();

        EXPECT_EQ (line->smoothedDelay, 0.0);
        EXPECT_EQ (line->writeIndex, writeIndex);
        EXPECT_EQ (line->smoothingCoeff, 0.3);
        long nonZero = 0;
        for (int i = 0; i < kDelayLineSize; ++i)
            nonZero += line->sampleAt (i) != 0.0f ? 1 : 0;
        EXPECT_EQ (nonZero, 0);
        // Nor does a read whose four samples straddle the end of the buffer
        // find anything.
        for (const int oldest : { kDelayLineMask - 2, kDelayLineMask - 1, kDelayLineMask })
            EXPECT_EQ (line->readAt ({ (writeIndex - 2 - oldest) & kDelayLineMask, 0.5 }), 0.0f) << oldest;
    }
}

// Catches a clear in slices that starts anywhere but at the oldest sample,
// touches newer ones than its count, loses count of what is left, misses
// the copies past the end of the buffer, or runs past a full cycle.
TEST (DelayLine, ClearInSlicesTakesTheOldestFirstUntilNothingIsLeft)
{
    auto line = std::make_unique<DelayLine>();
    line->writeIndex = kDelayLineSize - 50;
    for (int t = 1; t <= 100; ++t)
        line->write ((float) t);

    EXPECT_EQ (line->clearOldest (30), 30);
    for (int t = 1; t <= 100; ++t)
        EXPECT_EQ (line->sampleAt (kDelayLineSize - 51 + t), t <= 30 ? 0.0f : (float) t) << t;
    EXPECT_EQ (line->clearOldest (1000), 70);
    EXPECT_EQ (line->clearOldest (5), 0);
    for (int t = 1; t <= 100; ++t)
        EXPECT_EQ (line->sampleAt (kDelayLineSize - 51 + t), 0.0f) << t;
    // A read whose four samples straddle the end of the buffer finds nothing.
    EXPECT_EQ (line->readAt ({ line->writeIndex + 1, 0.5 }), 0.0f);

    for (int t = 0; t < kDelayLineSize + 1000; ++t)
        line->write (1.0f);
    EXPECT_EQ (line->clearOldest (kDelayLineSize / 2), kDelayLineSize / 2);
    EXPECT_EQ (line->clearOldest (kDelayLineSize), kDelayLineSize / 2);
    EXPECT_EQ (line->clearOldest (kDelayLineSize), 0);
    long nonZero = 0;
    for (int i = 0; i < kDelayLineSize; ++i)
        nonZero += line->sampleAt (i) != 0.0f ? 1 : 0;
    EXPECT_EQ (nonZero, 0);
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// Catches a lane that takes another lane's glide, position or buffer, and a
// step on lanes that treats the rare delays (not a number, infinite, beyond
// an int) otherwise than the single step: two glides and four reads on lanes
// give bit for bit the single steps, also where the reads straddle the wrap.
TEST (DelayBuffer, ReadsOnLanesMatchSingleReads)
{
    std::unique_ptr<DelayBuffer> buffers[4];
    for (int i = 0; i < 4; ++i)
    {
        buffers[i] = std::make_unique<DelayBuffer>();
        buffers[i]->writeIndex = kDelayLineSize - 200 + 23 * i;
    }
    DelayGlide onLanes[2], single[2];
    onLanes[0].smoothingCoeff = single[0].smoothingCoeff = 0.3;
    onLanes[1].smoothingCoeff = single[1].smoothingCoeff = 1.0;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double rare[] = { nan, inf, -inf, 2.5, -7.0, 1e15 + 0.5, 3.0 * kDelayLineSize + 100.25,
                            (double) kDelayLineSize, 1073741823.5, std::numeric_limits<double>::max() };
    test::Noise noise (21);
    for (int t = 0; t < 600; ++t)
    {
        double requested[2];
        for (int lane = 0; lane < 2; ++lane)
        {
            const int pick = (t * 7 + lane * 3) % 31;
            requested[lane] = pick < (int) std::size (rare) ? rare[pick] : 4.0 + 60.0 * (0.5 + 0.5 * noise.next());
        }

        const ReadPositions positions = glideStep (onLanes[0], onLanes[1], DoublePair { requested[0], requested[1] });
        const FloatQuad four = DelayBuffer::readFour (*buffers[0], *buffers[1], *buffers[2], *buffers[3], positions);
        const ReadPosition first = glideStep (single[0], requested[0]);
        const ReadPosition second = glideStep (single[1], requested[1]);
        const float expected[4] = { buffers[0]->readAt (first), buffers[1]->readAt (second),
                                    buffers[2]->readAt (first), buffers[3]->readAt (second) };

        for (int lane = 0; lane < 2; ++lane)
            ASSERT_EQ (bitsOf (onLanes[lane].smoothedDelay), bitsOf (single[lane].smoothedDelay)) << "t = " << t;
        ASSERT_EQ (positions.whole[0], first.whole) << "t = " << t;
        ASSERT_EQ (positions.whole[1], second.whole) << "t = " << t;
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ (bitsOf (four[i]), bitsOf (expected[i])) << "buffer " << i << ", t = " << t;

        for (auto& buffer : buffers)
        {
            const float x = noise.next();
            buffer->write (t % 97 == 5 ? (float) nan : (t % 89 == 3 ? (float) inf : x));
        }
    }
}

//==============================================================================
// AllpassDiffuser

// Catches a time conversion in the wrong units or without its limits.
TEST (AllpassDiffuser, DelayTimeIsLimitedToTheBuffer)
{
    struct Case { float seconds; int delaySamples; float fractionalDelay; };
    const Case cases[] = {
        { 0.0083f, 398, 398.4f },
        { 0.0f, 1, 2.0f },
        { 1.0f, 4095, 4095.0f },
        { -0.5f, 1, 2.0f },
        { 0.00003f, 1, 2.0f },
        { 0.05f, 2400, 2400.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        AllpassDiffuser diffuser;
        diffuser.sampleRate = 48000.0f;
        diffuser.setDelayTime (c.seconds);
        EXPECT_EQ (diffuser.delaySamples, c.delaySamples);
        EXPECT_FLOAT_EQ (diffuser.fractionalDelay, c.fractionalDelay);
    }
}

// Catches a feedback taken from the delayed value instead of the previous
// output (which makes the loop D + 1 long), or a wrong feed-forward sign.
// Smoother coefficient 1 shows the allpass output itself.
TEST (AllpassDiffuser, ImpulseFollowsTheOneSampleLongerLoop)
{
    for (const bool interpolate : { false, true })
        for (const int d : { 5, 37 })
        {
            SCOPED_TRACE (testing::Message() << (interpolate ? "interpolating" : "integer") << " mode, D " << d);
            AllpassDiffuser diffuser;
            diffuser.gain = 0.5f;
            diffuser.smootherCoeff = 1.0f;
            diffuser.delaySamples = d;
            diffuser.fractionalDelay = (float) d;

            // -0.5 at once, then +0.5^(k-1) at k(D+1)-1 and -0.5^(k+1) at k(D+1).
            const int length = 6 * (d + 1);
            std::vector<float> expected ((size_t) length, 0.0f);
            for (int k = 0; k <= 6; ++k)
            {
                if (k * (d + 1) < length)
                    expected[(size_t) (k * (d + 1))] = -std::ldexp (1.0f, -(k + 1));
                if (k >= 1)
                    expected[(size_t) (k * (d + 1) - 1)] = std::ldexp (1.0f, -(k - 1));
            }

            for (int n = 0; n < length; ++n)
                ASSERT_EQ (diffuser.process (n == 0 ? 1.0f : 0.0f, interpolate), expected[(size_t) n]) << "n = " << n;
        }
}

// Catches a delay that is off by one in either mode, linear interpolation
// weighted the wrong way round, and write positions that break at the wrap.
TEST (AllpassDiffuser, WithoutGainItIsAPlainDelay)
{
    struct Case { bool interpolate; float delay; int start; int arrival; float first; float second; };
    const Case cases[] = {
        { false, 5.0f, 0, 5, 1.0f, 0.0f },
        { true, 5.0f, 0, 5, 1.0f, 0.0f },
        { true, 5.25f, 0, 5, 0.75f, 0.25f },
        { false, 4095.0f, 3000, 7095, 1.0f, 0.0f },
        { true, 4095.0f, 3000, 7095, 1.0f, 0.0f },
        { true, 2.5f, 4094, 4096, 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.interpolate ? "interpolating" : "integer") << ", delay " << c.delay << ", impulse at " << c.start);
        AllpassDiffuser diffuser;
        diffuser.gain = 0.0f;
        diffuser.smootherCoeff = 1.0f;
        diffuser.delaySamples = (int) c.delay;
        diffuser.fractionalDelay = c.delay;

        for (int n = 0; n <= c.arrival + 3; ++n)
        {
            const float y = diffuser.process (n == c.start ? 1.0f : 0.0f, c.interpolate);
            const float expected = n == c.arrival ? c.first : (n == c.arrival + 1 ? c.second : 0.0f);
            ASSERT_EQ (y, expected) << "n = " << n;
        }
    }
}

// Catches a smoother that is skipped, runs the wrong way, or is fed the
// delayed value instead of the allpass output.
TEST (AllpassDiffuser, OutputPassesTheOnePoleSmoother)
{
    AllpassDiffuser diffuser;
    diffuser.gain = 0.0f;
    diffuser.delaySamples = 1;
    diffuser.smootherCoeff = 0.25f;

    EXPECT_EQ (diffuser.process (1.0f, false), 0.0f);
    float expected = 0.25f;
    for (int n = 1; n < 10; ++n)
    {
        EXPECT_FLOAT_EQ (diffuser.process (0.0f, false), expected) << "n = " << n;
        expected *= 0.75f;
    }
}

// Catches a clear that leaves samples or smoother state behind, or that
// resets what it must keep (last output and both write positions).
TEST (AllpassDiffuser, ClearEmptiesTheBufferAndSmootherOnly)
{
    AllpassDiffuser diffuser;
    diffuser.gain = 0.0f;
    diffuser.delaySamples = 300;
    diffuser.fractionalDelay = 300.5f;
    test::Noise noise (3);
    for (int n = 0; n < 5000; ++n)
    {
        diffuser.process (noise.next(), false);
        diffuser.process (noise.next(), true);
    }
    const float lastOutput = diffuser.lastOutput;
    const int writeIndex = diffuser.writeIndex;
    const int writeIndexInt = diffuser.writeIndexInt;

    diffuser.clear();

    EXPECT_EQ (diffuser.smootherState, 0.0f);
    EXPECT_EQ (diffuser.lastOutput, lastOutput);
    EXPECT_EQ (diffuser.writeIndex, writeIndex);
    EXPECT_EQ (diffuser.writeIndexInt, writeIndexInt);
    for (int n = 0; n < kDiffuserSize; ++n)
        ASSERT_EQ (diffuser.buffer[n], 0.0f) << "slot " << n;
    for (int n = 0; n < kDiffuserSize; ++n)
        ASSERT_EQ (diffuser.process (0.0f, n % 2 == 0), 0.0f) << "n = " << n;
}

} // namespace
} // namespace tavrelin
