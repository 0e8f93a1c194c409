#include "engine/ScatteringJunction.h"
#include "engine/SoftClip.h"
#include "engine/WaveguideUnit.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tavrelin
{
namespace
{

//==============================================================================
// ScatteringJunction

// Catches a junction that does not subtract each port's own wave or scales
// the sum wrongly.
TEST (ScatteringJunction, OutgoingIsHalfTheSumMinusTheIncomingWave)
{
    struct Case { float in[4]; float out[4]; };
    const Case cases[] = {
        { { 1.0f, 0.0f, 0.0f, 0.0f }, { -0.5f, 0.5f, 0.5f, 0.5f } },
        { { 0.0f, 0.0f, 1.0f, 0.0f }, { 0.5f, 0.5f, -0.5f, 0.5f } },
        { { 0.3f, 0.3f, 0.3f, 0.3f }, { 0.3f, 0.3f, 0.3f, 0.3f } },
        { { 1.0f, 2.0f, 3.0f, 4.0f }, { 4.0f, 3.0f, 2.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        ScatteringJunction junction;
        for (int k = 0; k < 4; ++k)
            junction.ports[k].incoming = c.in[k];
        junction.scatter();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (junction.ports[k].outgoing, c.out[k]) << "port " << k;
    }
}

// Catches a lossy or energy-gaining junction: the mesh relies on it being
// lossless with equal impedances on all four ports.
TEST (ScatteringJunction, ConservesSumAndEnergy)
{
    test::Noise noise (5);
    for (int trial = 0; trial < 200; ++trial)
    {
        ScatteringJunction junction;
        double sumIn = 0.0, energyIn = 0.0;
        for (auto& port : junction.ports)
        {
            port.incoming = noise.next();
            sumIn += port.incoming;
            energyIn += (double) port.incoming * port.incoming;
        }
        junction.scatter();
        double sumOut = 0.0, energyOut = 0.0;
        for (const auto& port : junction.ports)
        {
            sumOut += port.outgoing;
            energyOut += (double) port.outgoing * port.outgoing;
        }
        ASSERT_NEAR (sumOut, sumIn, 1e-6);
        ASSERT_NEAR (energyOut, energyIn, 1e-6 * (1.0 + energyIn));
    }
}

//==============================================================================
// BranchUnit

// A branch with settled reads: whole-sample delays are exact from the start.
struct BranchFixture
{
    BranchUnit unit;

    explicit BranchFixture (double baseDelay)
    {
        unit.setSmoothingCoeff (1.0);
        unit.baseDelay = baseDelay;
        unit.feedback = 1.0f;
        unit.reflectionSign = 1.0f;
    }

    std::vector<float> impulseResponse (float amplitude, int length, double delayScale = 1.0)
    {
        std::vector<float> out;
        for (int n = 0; n < length; ++n)
        {
            float y = 0.0f;
            unit.processBranch (n == 0 ? amplitude : 0.0f, y, delayScale);
            out.push_back (y);
        }
        return out;
    }
};

// Catches a round trip that is not exactly 2d long, a delay scale that is not
// applied to both legs, and a rim loss or sign applied wrongly.
TEST (BranchUnit, ImpulseReturnsAfterTwiceTheDelayWithRimLossAndSign)
{
    struct Case { double baseDelay; double delayScale; float feedback; float sign; int roundTrip; float returned; };
    const Case cases[] = {
        { 4.0, 1.0, 1.0f, -1.0f, 8, -1.0f },
        { 10.0, 1.0, 1.0f, -1.0f, 20, -1.0f },
        { 5.0, 2.0, 1.0f, -1.0f, 20, -1.0f },
        { 37.0, 1.0, 0.83f, 1.0f, 74, 0.83f },
        { 12.0, 0.5, 0.5f, -1.0f, 12, -0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "d = " << c.baseDelay << " x " << c.delayScale);
        BranchFixture branch (c.baseDelay);
        branch.unit.feedback = c.feedback;
        branch.unit.reflectionSign = c.sign;
        const auto out = branch.impulseResponse (1.0f, c.roundTrip + 30, c.delayScale);
        for (size_t n = 0; n < out.size(); ++n)
            ASSERT_EQ (out[n], (int) n == c.roundTrip ? c.returned : 0.0f) << "n = " << n;
    }
}

// Catches a shelf that is not (1 - depth) + depth·allpass, an allpass state
// flushed against the wrong threshold, and a rim value that escapes its flush.
TEST (BranchUnit, ShelfRimFilterMixesTheWaveWithItsAllpass)
{
    struct Case { const char* name; float amplitude; double depth; double allpassCoeff; float atTrip; float afterTrip; };
    const Case cases[] = {
        { "depth 0 is transparent", 1.0f, 0.0, 0.3, 1.0f, 0.0f },
        { "depth 0.5, coefficient 0: mean of two samples", 1.0f, 0.5, 0.0, 0.5f, 0.5f },
        { "allpass state above 1e-8 survives", 2e-8f, 0.5, 0.0, 1e-8f, 1e-8f },
        { "allpass state below 1e-8 is flushed", 5e-9f, 0.5, 0.0, 2.5e-9f, 0.0f },
        { "rim wave below the denormal threshold is flushed", 1e-30f, 0.0, 0.0, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BranchFixture branch (6.0);
        branch.unit.useShelf = true;
        branch.unit.shelfDepth = c.depth;
        branch.unit.allpassCoeff = c.allpassCoeff;
        const auto out = branch.impulseResponse (c.amplitude, 20);
        EXPECT_FLOAT_EQ (out[12], c.atTrip);
        EXPECT_FLOAT_EQ (out[13], c.afterTrip);
        for (size_t n = 0; n < out.size(); ++n)
            if (n != 12 && n != 13)
            {
                EXPECT_EQ (out[n], 0.0f) << "n = " << n;
            }
    }
}

// Catches a shelf built on the wrong allpass: gain 1 at 0 Hz and 1 - 2·depth
// at the Nyquist frequency, whatever the allpass coefficient.
TEST (BranchUnit, ShelfGainIsOneAtDcAndOneMinusTwiceTheDepthAtNyquist)
{
    for (const double a : { -0.5, 0.0, 0.3, 0.7 })
    {
        SCOPED_TRACE (a);
        BranchFixture dc (4.0), nyquist (4.0);
        for (auto* b : { &dc, &nyquist })
        {
            b->unit.useShelf = true;
            b->unit.shelfDepth = 0.25;
            b->unit.allpassCoeff = a;
        }
        float dcOut = 0.0f, nyquistOut = 0.0f;
        for (int n = 0; n < 400; ++n)
        {
            dc.unit.processBranch (1.0f, dcOut, 1.0);
            nyquist.unit.processBranch (n % 2 == 0 ? 1.0f : -1.0f, nyquistOut, 1.0);
        }
        EXPECT_NEAR (dcOut, 1.0f, 1e-6);
        EXPECT_NEAR (std::fabs (nyquistOut), 0.5f, 1e-6);
    }
}

// Catches a pair of branches on vector lanes that mixes up their glides, rim
// filters or lines, or steps a rare delay otherwise: bit for bit what the two
// branches give one at a time, each with its own rim filter and settings.
TEST (BranchUnit, PairOnLanesMatchesTwoSingleBranches)
{
    std::unique_ptr<BranchUnit> onLanes[2], single[2];
    for (int k = 0; k < 2; ++k)
    {
        for (auto* units : { onLanes, single })
        {
            auto& unit = units[k];
            unit = std::make_unique<BranchUnit>();
            unit->setSmoothingCoeff (k == 0 ? 0.05 : 0.3);
            unit->baseDelay = k == 0 ? 40.0 : 63.5;
            unit->useShelf = k == 0;
            unit->shelfDepth = 0.3;
            unit->allpassCoeff = -0.4;
            unit->rimLowpassFilter.setCutoff (3000.0, 48000.0);
            unit->feedback = k == 0 ? 0.95f : 0.9f;
            unit->reflectionSign = k == 0 ? -1.0f : 1.0f;
        }
    }

    test::Noise noise (5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    float returned[2] = {};
    for (int n = 0; n < 3000; ++n)
    {
        float inputs[2];
        double scales[2];
        for (int k = 0; k < 2; ++k)
        {
            inputs[k] = 0.2f * noise.next() + 0.5f * returned[k];
            scales[k] = (n + 17 * k) % 400 == 7 ? nan : ((n + 11 * k) % 500 == 3 ? 1e12 : 0.8 + 0.2 * noise.next());
        }

        const FloatQuad waves = BranchUnit::readPair (*onLanes[0], *onLanes[1], DoublePair { scales[0], scales[1] });
        const FloatPair outputs = BranchUnit::finishPair (*onLanes[0], *onLanes[1], FloatPair { inputs[0], inputs[1] }, waves);
        for (int k = 0; k < 2; ++k)
        {
            single[k]->processBranch (inputs[k], returned[k], scales[k]);
            ASSERT_EQ (outputs[k], returned[k]) << "branch " << k << ", n = " << n;
            ASSERT_EQ (onLanes[k]->allpassState, single[k]->allpassState) << "branch " << k << ", n = " << n;
            ASSERT_EQ (onLanes[k]->rimLowpassFilter.state, single[k]->rimLowpassFilter.state) << "branch " << k << ", n = " << n;
        }
    }
}

//==============================================================================
// MiddleUnit

struct MiddleFixture
{
    MiddleUnit unit;
    static constexpr int kInward = 5;   // dA: baseDelay 2.5 × delayFactor 2 × scaleA 1
    static constexpr int kOutward = 10; // dB: × scaleB 2
    static constexpr int kRoundTrip = kInward + kOutward;

    MiddleFixture()
    {
        unit.setSmoothingCoeff (1.0);
        unit.baseDelay = 2.5;
        unit.delayFactor = 2.0;
    }

    struct Outputs { std::vector<float> toA, toB; };

    Outputs impulseFrom (char side, float amplitude, float coupling, int length)
    {
        Outputs out;
        for (int n = 0; n < length; ++n)
        {
            const float x = n == 0 ? amplitude : 0.0f;
            float toA = 0.0f, toB = 0.0f;
            unit.processMiddle (side == 'B' ? x : 0.0f, toA, side == 'A' ? x : 0.0f, toB, coupling, 1.0, 2.0);
            out.toA.push_back (toA);
            out.toB.push_back (toB);
        }
        return out;
    }
};

// Catches a two-port junction with the wrong reflection coefficient, outputs
// swapped between A and B, and a coupling that escapes its 0.01 … 0.99 limits.
TEST (MiddleUnit, TransmittingCentreIsAKellyLochbaumJunction)
{
    struct Case { float coupling; char from; float toA; float toB; };
    const Case cases[] = {
        { 0.99f, 'A', -0.01f, 0.99f },
        { 0.99f, 'B', 1.01f, 0.01f },
        { 0.5f, 'A', -0.5f, 0.5f },
        { 0.0f, 'A', -0.99f, 0.01f },
        { -3.0f, 'B', 1.99f, 0.99f },
        { 7.0f, 'A', -0.01f, 0.99f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "coupling " << c.coupling << ", from " << c.from);
        MiddleFixture middle;
        const auto out = middle.impulseFrom (c.from, 1.0f, c.coupling, MiddleFixture::kRoundTrip + 20);
        for (int n = 0; n < (int) out.toA.size(); ++n)
        {
            if (n == MiddleFixture::kRoundTrip)
            {
                EXPECT_NEAR (out.toA[(size_t) n], c.toA, 1e-6);
                EXPECT_NEAR (out.toB[(size_t) n], c.toB, 1e-6);
            }
            else
            {
                ASSERT_EQ (out.toA[(size_t) n], 0.0f) << "n = " << n;
                ASSERT_EQ (out.toB[(size_t) n], 0.0f) << "n = " << n;
            }
        }
    }
}

// Catches inward and outward legs that take each other's length: the centre
// writes its waves dA samples after the impulse, and they leave dB later.
TEST (MiddleUnit, InwardAndOutwardLegsHaveTheirOwnLengths)
{
    MiddleFixture middle;
    const int start = middle.unit.lines[2].writeIndex;
    middle.impulseFrom ('A', 1.0f, 0.5f, MiddleFixture::kRoundTrip + 5);

    for (int n = 0; n < MiddleFixture::kRoundTrip + 5; ++n)
    {
        const float towardA = middle.unit.lines[2].sampleAt (start + n);
        const float towardB = middle.unit.lines[1].sampleAt (start + n);
        EXPECT_EQ (towardA, n == MiddleFixture::kInward ? -0.5f : 0.0f) << "n = " << n;
        EXPECT_EQ (towardB, n == MiddleFixture::kInward ? 0.5f : 0.0f) << "n = " << n;
    }
}

// Catches a node mode that lets waves across the centre, skips the soft clip
// or the high-pass, or pairs each output with the other side's high-pass.
TEST (MiddleUnit, NodeCentreReflectsEachHalfThroughClipAndHighpass)
{
    struct Case { char from; float amplitude; };
    const Case cases[] = { { 'A', 1.0f }, { 'B', 1.0f }, { 'A', 3.0f }, { 'B', -3.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "from " << c.from << ", amplitude " << c.amplitude);
        MiddleFixture middle;
        middle.unit.nodeMode = true;
        middle.unit.highPassB.setCutoff (1000.0, 48000.0); // A keeps gain 1, pole 0: a first difference

        // Coupling 1.073 is held at 0.99.
        const auto out = middle.impulseFrom (c.from, c.amplitude, 1.073f, MiddleFixture::kRoundTrip + 20);
        const auto& own = c.from == 'A' ? out.toA : out.toB;
        const auto& other = c.from == 'A' ? out.toB : out.toA;
        const float clipped = softClip (0.99f * c.amplitude, 1.0f);
        const double followGain = c.from == 'A' ? 1.0 : middle.unit.highPassB.gain;

        for (int n = 0; n < (int) own.size(); ++n)
        {
            ASSERT_EQ (other[(size_t) n], 0.0f) << "n = " << n;
            if (n < MiddleFixture::kRoundTrip)
            {
                ASSERT_EQ (own[(size_t) n], 0.0f) << "n = " << n;
            }
        }
        EXPECT_FLOAT_EQ (own[MiddleFixture::kRoundTrip], clipped);
        EXPECT_FLOAT_EQ (own[MiddleFixture::kRoundTrip + 1], (float) (-followGain * clipped));
    }
}

} // namespace
} // namespace tavrelin
