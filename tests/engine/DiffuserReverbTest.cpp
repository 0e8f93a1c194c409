#include "engine/DiffuserReverb.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

namespace tavrelin
{
namespace
{

// Set up as the engine does: prepare at max(16 kHz, rate), clear, then the
// "Size" and "Bright" parameters.
std::unique_ptr<DiffuserReverb> makeReverb (float rate, float size, float bright)
{
    auto reverb = std::make_unique<DiffuserReverb>();
    reverb->updateCoefficients (std::max (16000.0f, rate));
    reverb->clear();
    reverb->setSize (size);
    reverb->setBright (bright, rate);
    return reverb;
}

// The smoother coefficient the first-order design gives for "Bright" x:
// 2 pi f / rate with f = 800 x 5.25^x Hz, the rate at least 16 kHz. The
// numerators 2 pi f are worked out once in single precision (f = 800,
// 1833.0303, 2774.658 and 4200 Hz).
float designSmootherCoeff (float bright, float rate)
{
    struct Numerator { float bright, twoPiF; };
    constexpr Numerator numerators[] = { { 0.0f, 5026.5483f }, { 0.5f, 11517.2695f }, { 0.75f, 17433.691f }, { 1.0f, 26389.379f } };
    for (const auto& n : numerators)
        if (n.bright == bright)
            return n.twoPiF / std::max (16000.0f, rate);
    ADD_FAILURE() << "no worked-out numerator for Bright " << bright;
    return 0.0f;
}

//==============================================================================
// Set-up and parameters

// Catches prepare values taken at the wrong rate or the wrong times, and
// gains assigned to the wrong diffusers.
TEST (DiffuserReverb, PrepareSetsRatesTimesAndGains)
{
    DiffuserReverb reverb;
    reverb.updateCoefficients (48000.0f);

    EXPECT_EQ (reverb.reverbRate, 48000.0);
    EXPECT_EQ (reverb.reverbFeedback, 0.001f); // "Size" has not run yet
    EXPECT_DOUBLE_EQ (reverb.reverbDamping.pole, std::exp (-kTwoPi * 2900.0 / 48000.0));
    EXPECT_DOUBLE_EQ (reverb.reverbLineDelays[0], 1728.0);
    EXPECT_DOUBLE_EQ (reverb.reverbLineDelays[1], 225.6);

    struct Expected { float gain; int delaySamples; float fractionalDelay; };
    const Expected diffusers[] = { { 0.4f, 1056, 1056.0f }, { 0.6f, 398, 398.4f }, { 0.4f, 1440, 1440.0f } };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto& d = reverb.diffusers[i];
        EXPECT_EQ (d.sampleRate, 48000.0f);
        EXPECT_EQ (d.smootherCoeff, 18221.238f / 48000.0f);
        EXPECT_EQ (d.gain, diffusers[i].gain);
        EXPECT_EQ (d.delaySamples, diffusers[i].delaySamples);
        EXPECT_FLOAT_EQ (d.fractionalDelay, diffusers[i].fractionalDelay);
    }
}

// Catches a wrong size curve, times that ignore the size, or gains that do
// not follow it. At 0.1 the tolerance is one single-precision step:
// 0.0050125630 and 0.0065138196 belong to an input of exactly 0.1, while the
// parameter delivers the float nearest to it (0.0050125634, 0.0065138200).
TEST (DiffuserReverb, SizeScalesEveryTimeAndTheGains)
{
    struct Case
    {
        float x;
        double s, reverbSize, tolerance;
        float sizedGain;
        int longDiffuser, shortDiffuser; // delaySamples of diffusers[2] and [0]
        float seriesDiffuser;            // fractionalDelay of diffusers[1]
        double longLine, shortLine;      // reverbLineDelays[0] and [1]
    };
    const Case cases[] = {
        { 0.0f, 0.0, 0.001, 1e-10, 0.0104f, 1, 1, 2.0f, 1.728, 0.2256 },
        { 0.1f, 0.0050125630, 0.0065138196, 5e-10, 0.0126055274f, 9, 6, 2.5951f, 11.2558803, 1.4695177 },
        { 1.0f, 1.0, 1.101, 2e-7, 0.4504f, 1585, 1162, 438.638f, 1902.528, 248.3856 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        DiffuserReverb reverb;
        reverb.updateCoefficients (48000.0f);
        const float s = reverb.setSize (c.x);

        EXPECT_NEAR (s, c.s, c.tolerance);
        EXPECT_NEAR (reverb.reverbSize, c.reverbSize, c.tolerance);
        EXPECT_EQ ((double) reverb.reverbFeedback, 0.4509999752044678);
        EXPECT_NEAR (reverb.diffusers[0].gain, c.sizedGain, 1e-7);
        EXPECT_NEAR (reverb.diffusers[2].gain, c.sizedGain, 1e-7);
        EXPECT_EQ (reverb.diffusers[1].gain, 0.6f);
        EXPECT_NEAR (reverb.reverbLineDelays[0], c.longLine, 2000.0 * c.tolerance);
        EXPECT_NEAR (reverb.reverbLineDelays[1], c.shortLine, 2000.0 * c.tolerance);
        EXPECT_EQ (reverb.diffusers[2].delaySamples, c.longDiffuser);
        EXPECT_EQ (reverb.diffusers[0].delaySamples, c.shortDiffuser);
        EXPECT_NEAR (reverb.diffusers[1].fractionalDelay, c.seriesDiffuser, 2e-3);
    }

    // At size 0 every line sits at its 4-sample minimum, the feedback line included.
    auto reverb = makeReverb (48000.0f, 0.0f, 0.5f);
    reverb->process (0.0f, 1.0f, 0.0f);
    for (const double delay : reverb->reverbLineDelays)
        EXPECT_LT (delay, 4.0);
}

// Catches a wrong frequency curve, cutoffs taken at the raw rate below
// 16 kHz, and a damping filter that does not follow the smoothers.
TEST (DiffuserReverb, BrightSetsSmootherAndDampingCutoffs)
{
    struct Case { float x; float rate; double hz; double fs1; };
    const Case cases[] = {
        { 0.0f, 48000.0f, 800.0, 48000.0 },
        { 0.5f, 48000.0f, 1833.0303, 48000.0 },
        { 1.0f, 48000.0f, 4200.0, 48000.0 },
        { -1.0f, 48000.0f, 800.0, 48000.0 },
        { 2.0f, 48000.0f, 4200.0, 48000.0 },
        { 0.5f, 8000.0f, 1833.0303, 16000.0 },
        { 0.0f, 16000.0f, 800.0, 16000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "Bright " << c.x << " at " << c.rate);
        DiffuserReverb reverb;
        reverb.updateCoefficients (std::max (16000.0f, c.rate));
        reverb.setBright (c.x, c.rate);

        EXPECT_NEAR (reverb.reverbDamping.pole, std::exp (-kTwoPi * c.hz / c.fs1), 1e-7);
        for (const auto& d : reverb.diffusers)
        {
            EXPECT_EQ (d.sampleRate, (float) c.fs1);
            EXPECT_NEAR (d.smootherCoeff, std::min (kTwoPi * c.hz / c.fs1, (double) DiffuserReverb::kMaxSmootherCoeff), 1e-5);
        }
    }
}

//==============================================================================
// Processing

// Catches a wet path that leaks into the output when "Wet Gain" is 0, or a
// dry path that is not the plain product.
TEST (DiffuserReverb, ZeroWetGivesExactlyTheDrySignal)
{
    auto reverb = makeReverb (48000.0f, 0.6f, 0.7f);
    test::Noise noise (21);
    for (int n = 0; n < 24000; ++n)
        reverb->process (noise.next(), 1.0f, 1.0f); // fill the loop

    for (int n = 0; n < 4800; ++n)
    {
        const float z = noise.next();
        ASSERT_EQ (reverb->process (z, 0.0f, 0.7f), z * 0.7f) << "n = " << n;
    }
}

// Catches a miswired loop: the input may enter only through the feedback line
// and reach the output through the short line and its diffusers, so the first
// sound comes exactly when both read delays have passed (a fractional read
// already takes the newer neighbour one sample early).
TEST (DiffuserReverb, FirstSoundArrivesAfterTheFeedbackAndShortLines)
{
    for (const float rate : { 48000.0f, 44100.0f })
    {
        SCOPED_TRACE (rate);
        auto reverb = makeReverb (rate, 1.0f, 0.5f);
        for (int n = 0; n < 30000; ++n)
            ASSERT_EQ (reverb->process (0.0f, 1.0f, 0.0f), 0.0f); // let the read delays settle

        const auto firstNonZeroRead = [] (double delay) {
            const double d = std::max (4.0, delay);
            const int whole = (int) d;
            return d > whole ? whole - 1 : whole;
        };
        const int expected = firstNonZeroRead (reverb->reverbLines[2].smoothedDelay)
                             + firstNonZeroRead (reverb->reverbLines[1].smoothedDelay);

        int first = -1;
        for (int n = 0; n < 8000 && first < 0; ++n)
            if (reverb->process (n == 0 ? 1.0f : 0.0f, 1.0f, 0.0f) != 0.0f)
                first = n;
        EXPECT_EQ (first, expected);
    }
}

// Catches a clear that leaves the loop ringing or touches the coefficients.
TEST (DiffuserReverb, ClearSilencesTheLoopAndKeepsTheSetUp)
{
    auto reverb = makeReverb (48000.0f, 0.1f, 0.5f);
    test::Noise noise (8);
    for (int n = 0; n < 10000; ++n)
        reverb->process (noise.next(), 1.0f, 0.0f);
    const float coeff = reverb->diffusers[1].smootherCoeff;
    const double pole = reverb->reverbDamping.pole;

    reverb->clear();

    EXPECT_EQ (reverb->reverbDamping.state, 0.0);
    EXPECT_EQ (reverb->reverbDamping.pole, pole);
    for (const auto& d : reverb->diffusers)
    {
        EXPECT_EQ (d.smootherState, 0.0f);
        EXPECT_EQ (d.smootherCoeff, coeff);
    }
    for (const auto& line : reverb->reverbLines)
        EXPECT_EQ (line.smoothedDelay, 0.0);
}

//==============================================================================
// Smoother coefficient limit
//
// The coefficient 2πf/fs is a first-order approximation; above 1 the smoother
// amplifies toward the Nyquist frequency. The code holds it at 1.

// Catches a limit that changes the coefficient where the design value is
// already at most 1, or that lets a larger one through.
TEST (DiffuserReverbSmoother, CoefficientIsTheDesignValueUpToTheStableLimit)
{
    for (const float rate : { 16000.0f, 22050.0f, 26000.0f, 26500.0f, 44100.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        SCOPED_TRACE (rate);
        DiffuserReverb reverb;
        reverb.updateCoefficients (rate);
        const float prepared = 18221.238f / rate;
        EXPECT_EQ (reverb.diffusers[0].smootherCoeff, std::min (prepared, DiffuserReverb::kMaxSmootherCoeff));

        for (const float bright : { 0.0f, 0.5f, 0.75f, 1.0f })
        {
            SCOPED_TRACE (bright);
            reverb.setBright (bright, rate);
            const float design = designSmootherCoeff (bright, rate);
            for (const auto& d : reverb.diffusers)
                EXPECT_EQ (d.smootherCoeff, std::min (design, DiffuserReverb::kMaxSmootherCoeff));
        }
    }
}

// Confirms the fault the limit is meant to mend: with the unlimited
// coefficient (about 1.65 at 16 kHz with "Bright" 1) the loop grows without
// bound within a fraction of a second.
TEST (DiffuserReverbSmoother, UnlimitedCoefficientMakesTheLoopGrowAt16kHz)
{
    auto reverb = makeReverb (16000.0f, 1.0f, 1.0f);
    const float design = designSmootherCoeff (1.0f, 16000.0f);
    ASSERT_GT (design, 1.6f);
    for (auto& d : reverb->diffusers)
        d.smootherCoeff = design;

    int grewAt = -1;
    for (int n = 0; n < 16000 && grewAt < 0; ++n)
    {
        const float y = reverb->process (n == 0 ? 1.0f : 0.0f, 1.0f, 0.0f);
        if (! std::isfinite (y) || std::fabs (y) > 1e3f)
            grewAt = n;
    }
    EXPECT_GE (grewAt, 0) << "the loop stayed below 1e3 for one second";
}

struct ReverbSetting
{
    float rate;
    float size;
};

void PrintTo (const ReverbSetting& setting, std::ostream* os)
{
    *os << setting.rate << " Hz, Size " << setting.size;
}

std::string settingName (const testing::TestParamInfo<ReverbSetting>& info)
{
    return std::to_string ((int) info.param.rate) + "Hz_size" + std::to_string ((int) std::lround (info.param.size * 100.0f));
}

class DiffuserReverbBounded : public testing::TestWithParam<ReverbSetting> {};

// Catches a reverb that grows (or turns into not-a-number) at some rate,
// "Size" and "Bright": two seconds of an impulse response must stay finite,
// below 4, and end quieter than they began.
TEST_P (DiffuserReverbBounded, ImpulseResponseStaysFiniteAndDecays)
{
    const auto setting = GetParam();
    for (const float bright : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "Bright " << bright);
        auto reverb = makeReverb (setting.rate, setting.size, bright);
        const long length = (long) (2.0f * setting.rate);
        const long window = length / 8;
        double firstPeak = 0.0, lastPeak = 0.0, peak = 0.0;
        long failedAt = -1;
        for (long n = 0; n < length; ++n)
        {
            const float y = reverb->process (n == 0 ? 1.0f : 0.0f, 1.0f, 0.0f);
            const double a = std::fabs ((double) y);
            if (! std::isfinite (y) || a > 4.0)
            {
                failedAt = n;
                break;
            }
            peak = std::max (peak, a);
            if (n < window)
                firstPeak = std::max (firstPeak, a);
            if (n >= length - window)
                lastPeak = std::max (lastPeak, a);
        }
        EXPECT_EQ (failedAt, -1) << "left the bound after " << (double) failedAt / setting.rate << " s";
        if (failedAt < 0)
        {
            EXPECT_LE (lastPeak, firstPeak) << "peak " << peak;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndSizes, DiffuserReverbBounded,
    testing::Values (
        ReverbSetting { 16000.0f, 0.0f }, ReverbSetting { 16000.0f, 0.1f }, ReverbSetting { 16000.0f, 0.5f }, ReverbSetting { 16000.0f, 1.0f },
        ReverbSetting { 22050.0f, 0.0f }, ReverbSetting { 22050.0f, 0.1f }, ReverbSetting { 22050.0f, 0.5f }, ReverbSetting { 22050.0f, 1.0f },
        ReverbSetting { 44100.0f, 0.0f }, ReverbSetting { 44100.0f, 0.1f }, ReverbSetting { 44100.0f, 0.5f }, ReverbSetting { 44100.0f, 1.0f },
        ReverbSetting { 96000.0f, 0.0f }, ReverbSetting { 96000.0f, 0.1f }, ReverbSetting { 96000.0f, 0.5f }, ReverbSetting { 96000.0f, 1.0f },
        ReverbSetting { 192000.0f, 0.0f }, ReverbSetting { 192000.0f, 0.1f }, ReverbSetting { 192000.0f, 0.5f }, ReverbSetting { 192000.0f, 1.0f },
        ReverbSetting { 384000.0f, 0.0f }, ReverbSetting { 384000.0f, 0.1f }, ReverbSetting { 384000.0f, 0.5f }, ReverbSetting { 384000.0f, 1.0f }),
    settingName);

class DiffuserReverbLongTail : public testing::TestWithParam<float> {};

// Catches slow growth that a two-second run cannot show: at the common device
// rates the full-size tail must keep falling for twenty seconds.
TEST_P (DiffuserReverbLongTail, FullSizeTailKeepsFalling)
{
    const float rate = GetParam();
    for (const float bright : { 0.5f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "Bright " << bright);
        auto reverb = makeReverb (rate, 1.0f, bright);
        const long second = (long) rate;
        double firstSecond = 0.0, lastFiveSeconds = 0.0;
        for (long n = 0; n < 20 * second; ++n)
        {
            const double a = std::fabs ((double) reverb->process (n == 0 ? 1.0f : 0.0f, 1.0f, 0.0f));
            if (n < second)
                firstSecond = std::max (firstSecond, a);
            if (n >= 15 * second)
                lastFiveSeconds = std::max (lastFiveSeconds, a);
        }
        EXPECT_LT (lastFiveSeconds, 1e-3 * firstSecond);
    }
}

INSTANTIATE_TEST_SUITE_P (CommonRates, DiffuserReverbLongTail, testing::Values (44100.0f, 48000.0f),
                          [] (const testing::TestParamInfo<float>& info) { return std::to_string ((int) info.param) + "Hz"; });

} // namespace
} // namespace tavrelin
