#include "engine/MathConstants.h"
#include "engine/RoomFdn.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace tavrelin
{
namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FdnLineDeleter
{
    void operator() (FdnDelayLines* line) const noexcept { destroyFdnLine (line); }
};
using FdnLinePtr = std::unique_ptr<FdnDelayLines, FdnLineDeleter>;

// The network the engine builds at construction, then "Size" and "Bright"
// as the parameters apply them.
RoomFdnPtr makeTunedRoom (double rate, int capacity, double sizeFactor, double bright)
{
    restartRandomFraction();
    RoomFdnPtr room (createRoomFdn (capacity));
    tuneRoomFdnAsBuilt (room.get(), rate);

    setRoomSizeX (room.get(), 12.0 * sizeFactor);
    setRoomSizeY (room.get(), 12.0 * sizeFactor);
    setRoomSizeZ (room.get(), 12.0 * sizeFactor);
    updateRoomModes (room.get());

    setDecayTime (room.get(), 5.0 * bright);
    setHighDecayTime (room.get(), 5.0 * bright);
    updateRoomModes (room.get());
    return room;
}

// The length line i realises: whole part plus the allpass's fractional delay.
double realisedLength (const FdnDelayLines& lines, int i)
{
    return lines.delaySamples[i] + (1.0 - lines.allpassCoeff[i]) / (1.0 + lines.allpassCoeff[i]);
}

//==============================================================================
// Random spread

// Catches a generator with other constants, a wrong draw order into the lines,
// or a state shared across threads (each thread starts from 1).
TEST (RoomFdnRandom, LinesDrawFromTheFifteenBitSequence)
{
    const int draws[kRoomLines] = { 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358,
                                    26962, 24464, 5705, 28145, 23281, 16827, 9961 };

    restartRandomFraction();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (randomFraction(), draws[i] / 32768.0);

    restartRandomFraction();
    RoomFdnPtr room (createRoomFdn (16));
    for (int i = 0; i < kRoomLines; ++i)
        EXPECT_EQ (room->lineRandom[i], 2.0 * draws[i] / 32768.0 - 1.0) << "line " << i;

    double otherThreadsFirst = -1.0;
    std::thread other ([&] { otherThreadsFirst = randomFraction(); });
    other.join();
    EXPECT_EQ (otherThreadsFirst, 41 / 32768.0);
}

//==============================================================================
// Lines

// Catches a zero or negative capacity reaching the allocation, and a
// crossfade ramp with the wrong shape.
TEST (FdnDelayLine, CreationGivesAtLeastOneSampleAndTheFadeRamp)
{
    struct Case { int requested; int capacity; };
    const Case cases[] = { { 0, 1 }, { -5, 1 }, { 1, 1 }, { 64, 64 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        FdnLinePtr line (createFdnLine (c.requested));
        EXPECT_EQ (line->capacity, c.capacity);
        EXPECT_EQ (line->writeIndex, 0);
        EXPECT_EQ (line->delaySamples[0], 0);
        EXPECT_EQ (line->fadeCounter, 0);
        for (int i = 0; i < line->capacity; ++i)
            EXPECT_EQ (line->buffer[0][i], 0.0);
        // A line of one sample still ticks without leaving its buffer.
        EXPECT_TRUE (std::isfinite (tickFdnLine (line.get(), 1.0)));
    }

    FdnLinePtr line (createFdnLine (8));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (line->fadeRamp[i], i < 5 ? 0.0 : (i - 5) * 0.1, 1e-15) << "entry " << i;
    EXPECT_EQ (line->fadeRamp[15], 1.0);
}

// Catches a length split that loses the 0.618 offset, a wrong Thiran
// coefficient, or a length that escapes the capacity or turns not-a-number.
TEST (FdnDelayLine, FractionalDelaySplitsIntoWholeSamplesAndAnAllpass)
{
    struct Case { double d; int delaySamples; double allpassCoeff; };
    const Case cases[] = {
        { 100.3, 99, (1.0 - 1.3) / 2.3 },
        { 10.0, 9, 0.0 },
        { 0.2, 0, 0.382 / 1.618 },
        { 0.618, 0, 0.382 / 1.618 },
        { -7.0, 0, 0.382 / 1.618 },
        { kNaN, 0, 0.382 / 1.618 },
        { 1000.0, 999, 0.0 },
        { 5000.0, 999, 0.0 },
    };

    FdnLinePtr line (createFdnLine (1000));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.d);
        setFractionalDelay (line.get(), 0, c.d);
        EXPECT_EQ (line->delaySamples[0], c.delaySamples);
        EXPECT_NEAR (line->allpassCoeff[0], c.allpassCoeff, 1e-12);
    }
}

// A line ticked with a fixed length until both taps have been restarted at it.
FdnLinePtr makeSettledLine (int capacity, double length)
{
    FdnLinePtr line (createFdnLine (capacity));
    setFractionalDelay (line.get(), 0, length);
    for (int i = 0; i < 32; ++i)
        tickFdnLine (line.get(), 0.0);
    return line;
}

// Catches a tap that starts one sample off, or an allpass that adds the wrong
// delay: a whole length delivers an impulse exactly that many samples later,
// also at the full capacity.
TEST (FdnDelayLine, WholeLengthDeliversAnImpulseExactlyThatLate)
{
    struct Case { int capacity; double length; };
    const Case cases[] = { { 64, 1.0 }, { 64, 4.0 }, { 64, 10.0 }, { 64, 64.0 }, { 1000, 357.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << ", capacity " << c.capacity);
        auto line = makeSettledLine (c.capacity, c.length);
        const int arrival = (int) c.length;
        for (int n = 0; n <= arrival + 40; ++n)
        {
            const double y = tickFdnLine (line.get(), n == 0 ? 1.0 : 0.0);
            if (n == arrival)
                EXPECT_NEAR (y, 1.0, 1e-12);
            else
                ASSERT_EQ (y, 0.0) << "n = " << n;
        }
    }
}

// Catches a Thiran coefficient that does not give the fractional length: a
// ramp leaves the allpass tap delayed by exactly the requested length.
TEST (FdnDelayLine, FractionalLengthIsRealisedByTheAllpassTap)
{
    for (const double length : { 10.3, 4.7, 100.3, 0.8 })
    {
        SCOPED_TRACE (length);
        FdnLinePtr line (createFdnLine (512));
        setFractionalDelay (line.get(), 0, length);
        double y = 0.0;
        int t = 0;
        for (; t < 400; ++t)
            y = tickFdnLine (line.get(), (double) t);
        EXPECT_NEAR (y, (t - 1) - length, 1e-9);
    }
}

// Catches a crossfade that starts at the wrong moment or runs at the wrong
// pace: after a change of length the old tap sounds alone until the next
// 16-sample boundary plus six samples, then the new one fades in over ten
// steps and is alone from the fifteenth sample after the boundary.
TEST (FdnDelayLine, LengthChangeCrossfadesAtTheNextCycle)
{
    for (const int phase : { 0, 1, 7, 15 })
    {
        SCOPED_TRACE (testing::Message() << "change at fade position " << phase);
        FdnLinePtr line (createFdnLine (128));
        setFractionalDelay (line.get(), 0, 10.0);
        int t = 0;
        for (; t < 48 + phase; ++t)
            tickFdnLine (line.get(), (double) t);
        ASSERT_EQ (line->fadeCounter, phase);

        setFractionalDelay (line.get(), 0, 20.0);
        const int boundary = (16 - phase) % 16; // ticks until the taps swap
        for (int j = 0; j < boundary + 40; ++j, ++t)
        {
            const double y = tickFdnLine (line.get(), (double) t);
            const double oldTap = t - 10.0, newTap = t - 20.0;
            double expected = oldTap;
            if (j >= boundary + 15)
                expected = newTap;
            else if (j >= boundary + 6)
            {
                const double w = (j - boundary - 5) * 0.1;
                expected = (1.0 - w) * oldTap + newTap * w;
            }
            ASSERT_NEAR (y, expected, 1e-9) << j << " ticks after the change";
        }
    }
}

// Catches a lane of a bank that takes another lane's length, taps or buffer,
// or a crossfade that only a lone line gets right: every line of a full bank
// ticks bit for bit like a line on its own, while the lengths change at
// different moments, from below the minimum to beyond the capacity.
TEST (FdnDelayLine, LinesOfABankTickLikeLinesOnTheirOwn)
{
    constexpr int kCapacity = 300;
    FdnLinePtr bank (createFdnLines (kRoomLines, kCapacity));
    std::vector<FdnLinePtr> alone;
    for (int i = 0; i < kRoomLines; ++i)
        alone.emplace_back (createFdnLine (kCapacity));

    test::Noise noise (3);
    alignas (16) double inputs[kFdnLanes] = {};
    alignas (16) double outputs[kFdnLanes];
    for (int t = 0; t < 2000; ++t)
    {
        for (int i = 0; i < kRoomLines; ++i)
        {
            if ((t + 13 * i) % 150 == 0)
            {
                const double length = 0.3 + (kCapacity + 10.0) * (0.5 + 0.5 * noise.next());
                setFractionalDelay (bank.get(), i, length);
                setFractionalDelay (alone[(size_t) i].get(), 0, length);
            }
            inputs[i] = noise.next();
        }
        tickFdnLines (bank.get(), inputs, outputs);
        for (int i = 0; i < kRoomLines; ++i)
            ASSERT_EQ (outputs[i], tickFdnLine (alone[(size_t) i].get(), inputs[i])) << "line " << i << ", t = " << t;
    }
}

// Catches coefficient limits that let an unstable filter through or turn a
// not-a-number coefficient into a not-a-number filter.
TEST (FdnFilters, CoefficientsAreLimitedToPlusMinusOne)
{
    struct Case { double b; double feedback; double inputGain; };
    const Case dampers[] = { { -1.5, -1.0, 0.0 }, { 0.3, 0.3, 0.7 }, { -0.25, -0.25, 0.75 }, { 2.0, 1.0, 0.0 }, { kNaN, -1.0, 0.0 } };
    for (const auto& c : dampers)
    {
        SCOPED_TRACE (c.b);
        OnePoleDamper damper;
        setDamperCoefficient (&damper, c.b);
        EXPECT_EQ (damper.feedback, c.feedback);
        EXPECT_EQ (damper.inputGain, c.inputGain);
    }

    const double allpasses[][2] = { { 1.5, 1.0 }, { -2.0, -1.0 }, { 0.4, 0.4 }, { kNaN, -1.0 } };
    for (const auto& c : allpasses)
    {
        SCOPED_TRACE (c[0]);
        FirstOrderAllpass allpass;
        setAllpassCoefficient (&allpass, c[0]);
        EXPECT_EQ (allpass.coefficient, c[1]);
    }

    // y = a·x + x₋₁ − a·y₋₁, and the damper y = g·x − b·y₋₁.
    FirstOrderAllpass allpass;
    setAllpassCoefficient (&allpass, 0.5);
    EXPECT_EQ (tickAllpass (&allpass, 1.0), 0.5);
    EXPECT_EQ (tickAllpass (&allpass, 0.0), 0.75);
    EXPECT_EQ (tickAllpass (&allpass, 0.0), -0.375);
    OnePoleDamper damper;
    setDamperCoefficient (&damper, -0.5);
    EXPECT_EQ (tickDamper (&damper, 1.0), 0.5);
    EXPECT_EQ (tickDamper (&damper, 0.0), 0.25);
}

//==============================================================================
// Tuning

// Catches a typo in the mode triples or the mode formula: with no random
// spread each line is one room mode, f = 170.145·√(nx² + ny² + nz²)/12 Hz at
// 12 m, with the matching decay gain and a flat damper.
TEST (RoomFdnTuning, LinesFollowTheRoomModes)
{
    const double modeNorms[kRoomLines] = { 1, std::sqrt (5.0), std::sqrt (2.0), std::sqrt (5.0), std::sqrt (2.0),
                                           std::sqrt (3.0), std::sqrt (2.0), std::sqrt (5.0), std::sqrt (6.0), std::sqrt (5.0),
                                           1, std::sqrt (6.0), 1, std::sqrt (5.0), std::sqrt (5.0) };
    const double rate = 48000.0;
    RoomFdnPtr room (createRoomFdn (240000));
    setFdnSampleRate (room.get(), rate);
    setRoomSizeX (room.get(), 12.0);
    setRoomSizeY (room.get(), 12.0);
    setRoomSizeZ (room.get(), 12.0);
    setDelayRandomness (room.get(), 0.0);
    setDecayTime (room.get(), 5.0);
    setHighDecayTime (room.get(), 5.0);
    updateRoomModes (room.get());

    for (int i = 0; i < kRoomLines; ++i)
    {
        SCOPED_TRACE (i);
        const double length = rate / (170.145 * modeNorms[i] / 12.0);
        EXPECT_NEAR (realisedLength (room->lines, i), length, 1e-9);
        EXPECT_NEAR (room->gains[i], std::pow (10.0, -3.0 * length / rate / 5.0), 1e-12);
        EXPECT_EQ (room->dampers.feedback[i], 0.0);
        EXPECT_EQ (room->dampers.inputGain[i], 1.0);
    }

    // The random spread scales each nominal length by 1 + 0.9·r, r in [-1, 1).
    restartRandomFraction();
    RoomFdnPtr spread (createRoomFdn (240000));
    setFdnSampleRate (spread.get(), rate);
    setRoomSizeX (spread.get(), 12.0);
    setRoomSizeY (spread.get(), 12.0);
    setRoomSizeZ (spread.get(), 12.0);
    setDelayRandomness (spread.get(), 0.9);
    setDecayTime (spread.get(), 5.0);
    setHighDecayTime (spread.get(), 5.0);
    updateRoomModes (spread.get());
    for (int i = 0; i < kRoomLines; ++i)
        EXPECT_NEAR (realisedLength (spread->lines, i) / realisedLength (room->lines, i),
                     1.0 + 0.9 * spread->lineRandom[i], 1e-9) << "line " << i;
}

// Catches a damper design that misses its target: with a shorter decay at
// high frequencies each damper has gain 1 at 0 Hz and the extra attenuation H
// per pass at 1 kHz.
TEST (RoomFdnTuning, DampersMeetTheirGainAtOneKilohertz)
{
    const double rate = 44100.0;
    restartRandomFraction();
    RoomFdnPtr room (createRoomFdn (220500));
    setFdnSampleRate (room.get(), rate);
    setRoomSizeX (room.get(), 7.0);
    setRoomSizeY (room.get(), 5.0);
    setRoomSizeZ (room.get(), 3.0);
    setDelayRandomness (room.get(), 0.5);
    setDecayTime (room.get(), 4.0);
    setHighDecayTime (room.get(), 1.0);
    updateRoomModes (room.get());

    const double w = kTwoPi * 1000.0 / rate;
    for (int i = 0; i < kRoomLines; ++i)
    {
        SCOPED_TRACE (i);
        const double length = realisedLength (room->lines, i);
        const double h = std::pow (10.0, -3.0 * length / rate * (1.0 / 1.0 - 1.0 / 4.0));
        const double b = room->dampers.feedback[i];
        ASSERT_LT (b, 0.0);
        EXPECT_DOUBLE_EQ (room->dampers.inputGain[i], 1.0 - std::fabs (b));
        const double magnitude = (1.0 + b) / std::sqrt (1.0 + 2.0 * b * std::cos (w) + b * b);
        EXPECT_NEAR (magnitude, h, 1e-9);
    }
}

// Catches not-a-number values that escape the setters' limits.
TEST (RoomFdnTuning, SettersLimitTheirValues)
{
    RoomFdnPtr room (createRoomFdn (16));
    struct Case { void (*set) (RoomFdn*, double); double RoomFdn::*field; double x; double expected; };
    const Case cases[] = {
        { setRoomSizeX, &RoomFdn::roomSizeX, -3.0, 0.0 },
        { setRoomSizeY, &RoomFdn::roomSizeY, kNaN, 0.0 },
        { setRoomSizeZ, &RoomFdn::roomSizeZ, 4.5, 4.5 },
        { setDelayRandomness, &RoomFdn::delayRandomness, 1.7, 1.0 },
        { setDelayRandomness, &RoomFdn::delayRandomness, -0.2, 0.0 },
        { setDelayRandomness, &RoomFdn::delayRandomness, kNaN, 0.0 },
        { setDecayTime, &RoomFdn::decayTime, -1.0, 0.0 },
        { setDecayTime, &RoomFdn::decayTime, kNaN, 0.0 },
        { setHighDecayTime, &RoomFdn::highDecayTime, -1.0, 0.0 },
        { setHighDecayTime, &RoomFdn::highDecayTime, 2.5, 2.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        c.set (room.get(), c.x);
        EXPECT_EQ (room.get()->*c.field, c.expected);
    }
}

// Catches degenerate settings that end in not-a-number lengths, gains or
// dampers: decay 0 silences every line; room size 0 leaves only the three
// lines whose modes have no zero index, at the minimum length and gain 1
// (the others' not-a-number attenuation counts as 0: a closed damper).
TEST (RoomFdnTuning, DegenerateSettingsGiveDefinedLines)
{
    auto silent = makeTunedRoom (48000.0, 240000, 0.1, 0.0);
    test::Noise noise (4);
    for (int i = 0; i < kRoomLines; ++i)
    {
        EXPECT_EQ (silent->gains[i], 0.0);
        EXPECT_EQ (silent->dampers.feedback[i], -1.0);
        EXPECT_EQ (silent->dampers.inputGain[i], 0.0);
    }
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ (processRoomFdn (silent.get(), noise.next()), 0.0) << "n = " << n;

    auto point = makeTunedRoom (48000.0, 240000, 0.0, 1.0);
    for (int i = 0; i < kRoomLines; ++i)
    {
        SCOPED_TRACE (i);
        const auto* t = kRoomModeTriples[i];
        const bool hasZero = t[0] == 0 || t[1] == 0 || t[2] == 0;
        EXPECT_EQ (point->lines.delaySamples[i], 0);
        EXPECT_NEAR (point->lines.allpassCoeff[i], 0.382 / 1.618, 1e-12);
        EXPECT_EQ (point->gains[i], hasZero ? 0.0 : 1.0);
        EXPECT_EQ (point->dampers.feedback[i], hasZero ? -1.0 : 0.0);
        EXPECT_EQ (point->dampers.inputGain[i], hasZero ? 0.0 : 1.0);
    }
}

//==============================================================================
// Processing

// Catches a feedback-sign sequence that is not maximal-length: only then is
// the circulant lossless apart from the common mode.
TEST (RoomFdnMix, FeedbackSignsHaveTwoLevelAutocorrelation)
{
    for (int lag = 0; lag < kRoomLines; ++lag)
    {
        int sum = 0;
        for (int k = 0; k < kRoomLines; ++k)
            sum += kFdnFeedbackSigns[k] * kFdnFeedbackSigns[(k + lag) % kRoomLines];
        EXPECT_EQ (sum, lag == 0 ? 15 : -1) << "lag " << lag;
    }
}

// Catches a mix that reads outputs already overwritten in this sample, runs
// the circulant the wrong way round, or returns anything but the mean.
TEST (RoomFdnMix, EachLineTakesTheSignedMixOfThePreviousOutputs)
{
    auto room = makeTunedRoom (48000.0, 240000, 0.05, 0.8);
    test::Noise noise (12);
    for (int n = 0; n < 300; ++n)
    {
        const double input = noise.next();
        double previous[kRoomLines];
        std::copy_n (room->outputs, kRoomLines, previous);

        const double result = processRoomFdn (room.get(), input);

        double sum = 0.0;
        for (int i = 0; i < kRoomLines; ++i)
        {
            double plus = 0.0, minus = 0.0;
            for (int k = 0; k < kRoomLines; ++k)
                (kFdnFeedbackSigns[k] > 0 ? plus : minus) += previous[(i + k) % kRoomLines];
            const auto& lines = room->lines;
            const double written = lines.buffer[i][(lines.writeIndex + lines.capacity - 1) % lines.capacity];
            ASSERT_EQ (written, 0.25 * (plus - minus) + input) << "line " << i << ", sample " << n;
            sum += room->outputs[i];
        }
        ASSERT_EQ (result, sum / 15.0) << "sample " << n;
    }
}

// Catches lines that keep sounding with zero decay gains.
TEST (RoomFdnMix, ZeroGainsGiveSilence)
{
    auto room = makeTunedRoom (44100.0, 220500, 0.3, 0.7);
    test::Noise noise (9);
    for (int n = 0; n < 5000; ++n)
        processRoomFdn (room.get(), noise.next());
    for (auto& gain : room->gains)
        gain = 0.0;
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ (processRoomFdn (room.get(), noise.next()), 0.0) << "n = " << n;
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Catches a shortcut for the network at rest that is not bit for bit the full
// sample: a write position, crossfade phase or restarted tap left behind, a
// zero of the wrong sign, or a rest taken while a state still rings. The
// second network runs every sample in full; both go through silences, length
// changes within them, strikes (one of -0) and their tails back to rest.
TEST (RoomFdnRest, SamplesAtRestMatchTheFullSampleBitForBit)
{
    // Short lines and decays, so that the tails die out within the test.
    auto shortcut = makeTunedRoom (8000.0, 2000, 1.0, 0.002);
    auto full = makeTunedRoom (8000.0, 2000, 1.0, 0.002);
    ASSERT_TRUE (roomFdnIsAtRest (shortcut.get()));

    const auto resize = [] (RoomFdn* room, double size) {
        setRoomSizeX (room, size);
        setRoomSizeY (room, size);
        setRoomSizeZ (room, size);
        updateRoomModes (room);
    };
    test::Noise noise (5);
    int restingSamples = 0;
    for (int n = 0; n < 60000; ++n)
    {
        if (n % 20000 == 7003)
        {
            resize (shortcut.get(), 4.0 + n / 5000.0);
            resize (full.get(), 4.0 + n / 5000.0);
        }
        const int phase = n % 20000;
        const double input = phase == 0 ? -0.0 : phase < 40 ? noise.next() : phase < 45 ? -0.0 : 0.0;
        restingSamples += roomFdnIsAtRest (shortcut.get()) ? 1 : 0;

        full->silentWrites = 0;
        const double a = processRoomFdn (shortcut.get(), input);
        const double b = processRoomFdn (full.get(), input);
        ASSERT_TRUE (sameBits (a, b)) << "n = " << n;
    }
    EXPECT_GT (restingSamples, 20000) << "the test never reached the shortcut";
    EXPECT_TRUE (roomFdnIsAtRest (shortcut.get()));

    EXPECT_EQ (shortcut->lines.writeIndex, full->lines.writeIndex);
    EXPECT_EQ (shortcut->lines.fadeCounter, full->lines.fadeCounter);
    EXPECT_EQ (shortcut->lines.activeTap, full->lines.activeTap);
    for (int tap = 0; tap < 2; ++tap)
        for (int i = 0; i < kFdnLanes; ++i)
        {
            EXPECT_EQ (shortcut->lines.tapLag[tap][i], full->lines.tapLag[tap][i]);
            EXPECT_TRUE (sameBits (shortcut->lines.taps[tap].coefficient[i], full->lines.taps[tap].coefficient[i]));
        }
}

// Catches a network that rests while a planted state still holds a value:
// it must come through at the next zero input.
TEST (RoomFdnRest, AStateLeftInTheNetworkEndsTheRest)
{
    auto room = makeTunedRoom (8000.0, 2000, 1.0, 1.0);
    ASSERT_TRUE (roomFdnIsAtRest (room.get()));
    room->outputs[3] = 0.5;
    room->outputs[3 + kRoomLines] = 0.5;
    EXPECT_FALSE (roomFdnIsAtRest (room.get()));
    double peak = 0.0;
    for (int n = 0; n < 4000; ++n)
        peak = std::max (peak, std::fabs (processRoomFdn (room.get(), 0.0)));
    EXPECT_GT (peak, 0.0);
}

// Catches a rate shared between networks: engines built at 44.1 and 48 kHz
// must not retune each other.
TEST (RoomFdnRate, EachNetworkKeepsItsOwnRate)
{
    auto a = makeTunedRoom (44100.0, 240000, 1.0, 1.0);
    auto alone = makeTunedRoom (44100.0, 240000, 1.0, 1.0);
    auto b = makeTunedRoom (48000.0, 240000, 1.0, 1.0);
    updateRoomModes (a.get()); // retuned after b was built at another rate

    for (int i = 0; i < kRoomLines; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (a->lines.delaySamples[i], alone->lines.delaySamples[i]);
        EXPECT_EQ (a->lines.allpassCoeff[i], alone->lines.allpassCoeff[i]);
        EXPECT_EQ (a->gains[i], alone->gains[i]);
        EXPECT_NEAR (realisedLength (b->lines, i) / realisedLength (a->lines, i), 48000.0 / 44100.0, 1e-9);
        EXPECT_NEAR (b->gains[i], a->gains[i], 1e-12); // the same decay in seconds
    }
}

struct RoomSetting
{
    double rate;
    double size; // the "Size" parameter
};

void PrintTo (const RoomSetting& setting, std::ostream* os)
{
    *os << setting.rate << " Hz, Size " << setting.size;
}

class RoomFdnBounded : public testing::TestWithParam<RoomSetting> {};

// Catches a network that grows or produces not-a-number values at some rate,
// "Size" and "Bright": one second of an impulse response, tuned as the
// engine tunes it, stays finite, below 2 and ends quieter than it began;
// "Bright" 0 is silent.
TEST_P (RoomFdnBounded, ImpulseResponseStaysFiniteAndDecays)
{
    const auto setting = GetParam();
    const float x = (float) setting.size;
    const double s = (double) (float) (1.0 - std::sqrt (1.0 - (double) (x * x)));
    for (const double bright : { 0.0, 0.5, 1.0 })
    {
        SCOPED_TRACE (testing::Message() << "Bright " << bright);
        auto room = makeTunedRoom (setting.rate, (int) (5.0f * (float) setting.rate), s, bright);
        const long length = (long) setting.rate;
        const long window = length / 8;
        double firstPeak = 0.0, lastPeak = 0.0;
        long failedAt = -1;
        for (long n = 0; n < length; ++n)
        {
            const double y = processRoomFdn (room.get(), n == 0 ? 1.0 : 0.0);
            const double a = std::fabs (y);
            if (! std::isfinite (y) || a > 2.0 || (bright == 0.0 && y != 0.0))
            {
                failedAt = n;
                break;
            }
            if (n < window)
                firstPeak = std::max (firstPeak, a);
            if (n >= length - window)
                lastPeak = std::max (lastPeak, a);
        }
        EXPECT_EQ (failedAt, -1);
        EXPECT_LE (lastPeak, firstPeak);
    }
}

std::vector<RoomSetting> roomSettings()
{
    std::vector<RoomSetting> settings;
    for (const double rate : { 16000.0, 22050.0, 44100.0, 96000.0, 192000.0 })
        for (const double size : { 0.0, 0.1, 0.5, 1.0 })
            settings.push_back ({ rate, size });
    return settings;
}

INSTANTIATE_TEST_SUITE_P (RatesAndSizes, RoomFdnBounded, testing::ValuesIn (roomSettings()),
                          [] (const testing::TestParamInfo<RoomSetting>& info) {
                              return std::to_string ((int) info.param.rate) + "Hz_size" + std::to_string ((int) std::lround (info.param.size * 100.0));
                          });

} // namespace
} // namespace tavrelin
