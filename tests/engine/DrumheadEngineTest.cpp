#include "tests/engine/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace tavrelin
{
namespace
{

using test::EngineRig;
using test::Settings;
using P = ParameterIndex;
using test::identical;
using test::allZero;
using test::rms;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

//==============================================================================
// Lifecycle: construction, prepare and the silence they promise

TEST (DrumheadEngineLifecycle, DefaultStrikeIsFiniteBoundedMonoRepeatableAndDecays)
{
    // Catches a broken chain (non-number or runaway output), channels that are
    // processed differently, state that leaks between engines or unseeded
    // noise (two runs differ), and a mesh that never loses energy.
    for (float mode : { 0.0f, 1.0f })
    {
        SCOPED_TRACE ("Rev Type " + std::to_string (mode));
        EngineRig first (44100.0f, 44100.0f, { { P::revmode, mode } });
        const auto a = first.strike (60, first.seconds (2.0));
        EngineRig second (44100.0f, 44100.0f, { { P::revmode, mode } });
        const auto b = second.strike (60, second.seconds (2.0));

        EXPECT_FALSE (first.channelsDiffered);
        EXPECT_TRUE (identical (a, b));

        float peak = 0.0f;
        for (float v : a)
        {
            ASSERT_TRUE (std::isfinite (v));
            peak = std::fmax (peak, std::fabs (v));
        }
        EXPECT_GT (peak, 1e-3f);
        EXPECT_LT (peak, 1.0f);

        const auto quarter = (size_t) first.seconds (0.25);
        EXPECT_LT (rms (a, a.size() - quarter, a.size()), 0.01 * rms (a, 0, quarter));
        EXPECT_EQ (first.engine->takeNonNumberReport(), 0);
    }
}

TEST (DrumheadEngineLifecycle, UnstruckEngineWithoutNoiseIsExactlySilent)
{
    // Catches a mallet armed by the constructor's strike that survives the
    // owner's prepare, and any stage that outputs something from nothing.
    for (float rate : { 16000.0f, 44100.0f, 96000.0f })
        for (float mode : { 0.0f, 1.0f })
        {
            EngineRig rig (44100.0f, rate, { { P::revmode, mode } });
            EXPECT_TRUE (allZero (rig.render (rig.seconds (1.0)))) << rate << " Hz, Rev Type " << mode;
        }
}

TEST (DrumheadEngineLifecycle, PrepareWithoutCoefficientsLeavesNoRemnantOfTheLastStrike)
{
    // prepare(…, false) must silence a ringing model at once: a junction port,
    // a branch's shelf allpass, a middle high-pass or an HP-24 section left
    // holding a value hands a ghost of the last strike back to the cleared
    // lines. The shelf only runs with "use HS", the middle high-passes only in
    // node mode, so both settings are played.
    struct Case
    {
        float middleNode, useShelf;
    };
    for (const auto& c : { Case { 1.0f, 1.0f }, Case { 0.0f, 0.0f }, Case { 1.0f, 0.0f } })
    {
        SCOPED_TRACE ("Middle Node " + std::to_string (c.middleNode) + ", use HS " + std::to_string (c.useShelf));
        EngineRig rig (44100.0f, 48000.0f,
                       { { P::revmode, 0.0f }, { P::midnode, c.middleNode }, { P::rimhs, c.useShelf }, { P::suspwr, 0.9f } });
        const auto ringing = rig.strike (60, rig.seconds (0.3));
        ASSERT_GT (rms (ringing, ringing.size() - 1000, ringing.size()), 1e-4);

        const auto smoothing = rig.engine->branch (0).glide.smoothingCoeff;
        const auto edgePole = rig.engine->edgeFilter.pole;
        rig.engine->prepare (44100.0f, false);

        EXPECT_EQ (rig.engine->sampleRate, 48000.0f);
        EXPECT_EQ (rig.engine->branch (0).glide.smoothingCoeff, smoothing);
        EXPECT_EQ (rig.engine->edgeFilter.pole, edgePole);
        EXPECT_TRUE (allZero (rig.render (rig.seconds (1.0))));
    }
}

TEST (DrumheadEngineLifecycle, PrepareWithoutCoefficientsKeepsTheRoomTail)
{
    // The room network keeps its memory across prepare: catches a prepare
    // that clears (or rebuilds) it, which would cut the tail at a state load.
    EngineRig rig (44100.0f, 44100.0f, { { P::revmode, 1.0f }, { P::room, 1.0f }, { P::size, 0.6f }, { P::roomfilt, 1.0f } });
    rig.strike (60, rig.seconds (0.3));
    rig.engine->prepare (44100.0f, false);
    const auto tail = rig.render (rig.seconds (0.2));
    EXPECT_GT (rms (tail, 0, tail.size()), 1e-4);
}

TEST (DrumheadEngineLifecycle, PrepareWithoutCoefficientsDropsNonNumbersFromTheMesh)
{
    // A not-a-number caught in a junction port circulates through the
    // transmitting middle unit for good; the mesh sum flushes it to 0, so the
    // instrument falls mute. One in a middle high-pass (read in node mode)
    // poisons the next strike. After prepare(…, false) a strike must sound
    // exactly as on a clean engine.
    struct Case
    {
        const char* site;
        float middleNode;
        std::function<void (DrumheadEngine&)> poison;
    };
    const Case cases[] = {
        { "port 2 of junction A", 0.0f, [] (DrumheadEngine& e) { e.junctions[0].ports[2].incoming = kNaN; } },
        { "port 3 of junction B", 0.0f, [] (DrumheadEngine& e) { e.junctions[1].ports[3].incoming = kNaN; } },
        { "middle high-pass toward A", 1.0f, [] (DrumheadEngine& e) { e.middleUnit.highPassA.state = kNaN; } },
        { "middle high-pass toward B", 1.0f, [] (DrumheadEngine& e) { e.middleUnit.highPassB.state = kNaN; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.site);
        const Settings settings = { { P::revmode, 0.0f }, { P::midnode, c.middleNode } };
        EngineRig reference (44100.0f, 44100.0f, settings);
        reference.engine->prepare (44100.0f, false);
        const auto expected = reference.strike (60, reference.seconds (0.5));

        EngineRig rig (44100.0f, 44100.0f, settings);
        c.poison (*rig.engine);
        rig.engine->prepare (44100.0f, false);
        EXPECT_TRUE (identical (rig.strike (60, rig.seconds (0.5)), expected));
        EXPECT_EQ (rig.engine->takeNonNumberReport(), 0);
    }
}

TEST (DrumheadEngineLifecycle, PrepareBelowTheMinimumRateBehavesAsTheMinimum)
{
    // Catches a rate below 16 kHz reaching the coefficients.
    EngineRig low (44100.0f, 8000.0f);
    EngineRig minimum (44100.0f, 16000.0f);
    EXPECT_EQ (low.engine->sampleRate, 16000.0f);
    for (float mode : { 0.0f, 1.0f })
    {
        low.set ({ { P::revmode, mode } });
        minimum.set ({ { P::revmode, mode } });
        EXPECT_TRUE (identical (low.strike (60, 8000), minimum.strike (60, 8000))) << "Rev Type " << mode;
    }
}

TEST (DrumheadEngineLifecycle, PrepareWithNewCoefficientsReappliesEveryUnchangedParameter)
{
    // Unchanged values skip their mapping; a prepare for a new rate must make
    // the next block rerun every one of them, or the base delay, the filters
    // and the reverb stay computed for the old rate.
    struct Case
    {
        float firstRate, secondRate, mode;
    };
    for (const auto& c : { Case { 44100.0f, 48000.0f, 0.0f }, Case { 96000.0f, 44100.0f, 1.0f },
                           Case { 16000.0f, 192000.0f, 0.0f } })
    {
        SCOPED_TRACE (std::to_string (c.firstRate) + " -> " + std::to_string (c.secondRate));
        const Settings settings = { { P::revmode, c.mode }, { P::room, 0.5f }, { P::hp1Hz, 0.4f }, { P::hp2hz, 0.3f },
                                    { P::noiselp, 0.5f } };
        EngineRig moved (44100.0f, c.firstRate, settings);
        EngineRig direct (44100.0f, c.secondRate, settings);
        moved.render (256);
        direct.render (256);
        moved.engine->prepare (c.secondRate, true);
        direct.engine->prepare (c.secondRate, true);
        EXPECT_TRUE (identical (moved.strike (60, 20000), direct.strike (60, 20000)));
    }
}

//==============================================================================
// The envelopes above full scale

TEST (DrumheadEngineEnvelopes, ReleaseAboveFullScaleFallsInsteadOfRunningAway)
{
    // A release that squares a level above 1 runs to infinity: the meter
    // sticks at infinity, and the noise envelope drives the sustained noise,
    // and with it the mesh, to infinity until the next strike. A loud drum
    // holds both envelopes at 1 in follow; a second strike re-attacks them
    // toward a target far above 1, and they are released on the way up: the
    // meter by a note-off, the noise by a gate of 71 samples.
    for (float noise : { 0.5f, 0.0f })
    {
        SCOPED_TRACE ("Noise " + std::to_string (noise));
        EngineRig rig (44100.0f, 44100.0f,
                       { { P::revmode, 0.0f }, { P::midnode, 0.0f }, { P::output, 1.0f }, { P::suspwr, 1.0f },
                         { P::hithard, 1.0f }, { P::hitreso, 1.0f }, { P::high, 1.0f }, { P::rls, 0.02f }, { P::ns, noise } });
        auto& e = *rig.engine;
        rig.strike (60, 800);
        ASSERT_EQ (e.meterEnvelope.state, EnvelopeState::follow);
        ASSERT_GT (e.meterFollower.state, 3.0);

        e.trigger (60, 1.0f);
        rig.render (64);
        ASSERT_EQ (e.meterEnvelope.state, EnvelopeState::attack);
        ASSERT_GT (e.meterEnvelope.level, 1.5f);
        e.noteOff();
        rig.render (16);
        ASSERT_EQ (e.noiseEnvelope.state, EnvelopeState::release);
        ASSERT_GT (e.noiseEnvelope.level, 1.2f);
        ASSERT_GT (e.noiseFollower.state, 1.0);

        for (float v : rig.render (rig.seconds (8.0)))
            ASSERT_TRUE (std::isfinite (v));
        EXPECT_EQ (e.meterEnvelope.state, EnvelopeState::idle);
        EXPECT_EQ (e.getMeterLevel(), 0.0f);
        EXPECT_LE (e.noiseEnvelope.level, 1.0f);
        EXPECT_EQ (e.takeNonNumberReport(), 0);

        // With the mesh silenced (the envelopes are kept) a strike sounds.
        e.prepare (44100.0f, false);
        rig.set ({ { P::output, 0.5f } });
        const auto next = rig.strike (60, rig.seconds (0.2));
        EXPECT_GT (rms (next, 0, next.size()), 1e-3);
    }
}

//==============================================================================
// Operations for the MIDI handler and the panel

TEST (DrumheadEngineControls, PitchBendFactors)
{
    // Catches a wrong wheel scaling, range or centre.
    struct Case
    {
        int wheel;
        double factor, tolerance;
    };
    for (const auto& c : { Case { 8192, 1.0, 0.0 }, Case { 0, 0.8908966, 5e-8 }, Case { 16383, 1.1224642, 5e-8 },
                           Case { 4096, 0.9438764204395493, 1e-12 } })
    {
        EngineRig rig;
        rig.engine->setPitchBend (c.wheel);
        EXPECT_NEAR (rig.engine->pitchBend, c.factor, c.tolerance) << c.wheel;
    }
}

TEST (DrumheadEngineControls, PitchBendScalesEveryDelay)
{
    // Catches a bend that skips some units or multiplies instead of dividing.
    EngineRig rig;
    auto& e = *rig.engine;
    e.setPitchBend (16383);
    rig.render (1); // silent, so the self-modulation factor is exactly 1
    EXPECT_EQ (e.middleUnit.baseDelay, e.baseDelay / e.pitchBend);
    for (int unit : { 0, 1, 3, 4, 5, 6 })
        EXPECT_EQ (e.branch (unit).baseDelay, e.middleUnit.baseDelay);
}

TEST (DrumheadEngineControls, PublishedMeterAndRatioIndexes)
{
    // The panel reads copies that the audio thread publishes: catches copies
    // that are never refreshed, and positions outside 0..8 read past the table.
    {
        restartRandomFraction();
        DrumheadEngine fresh (44100.0f);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ (fresh.getRatioIndex (k), 0);
    }

    EngineRig rig;
    auto& e = *rig.engine;
    rig.set ({ { P::rndratios, 3.0f } });
    rig.strike (60, 300);
    EXPECT_GT (e.getMeterLevel(), 0.0f);
    EXPECT_EQ (e.getMeterLevel(), e.meterEnvelope.level);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ (e.getRatioIndex (k), (3 + k) % 9);
    for (int position : { -1, 9, 1000, std::numeric_limits<int>::min() })
        EXPECT_EQ (e.getRatioIndex (position), 0) << position;
}

TEST (DrumheadEngineControls, ToneOverrideTakesOverAtTheNextToneMapping)
{
    // The override must act even though the "Tone" value itself is unchanged
    // (an unchanged value skips its mapping), and 0 hands "Tone" back.
    EngineRig rig;
    auto& e = *rig.engine;
    rig.set ({ { P::hittone, 1.0f } });
    rig.applyParameters();
    const double full = e.exciterFilter.coefficient;

    e.setToneOverride (0.5f);
    EXPECT_EQ (e.exciterFilter.coefficient, full);
    rig.applyParameters();
    // Tone 0.5: the exciter at 300 Hz, the edge at 400 x sqrt 20 = 1788.85 Hz.
    EXPECT_NEAR (e.exciterFilter.coefficient, 0.04372584068863226, 1e-12);
    EXPECT_NEAR (e.edgeFilter.pole, 0.7750183583851785, 1e-12);

    e.setToneOverride (0.0f);
    rig.applyParameters();
    EXPECT_EQ (e.exciterFilter.coefficient, full);
}

TEST (DrumheadEngineControls, OutOfRangeParameterIndexesAreIgnored)
{
    // Catches an index check that lets 45 or a negative index write past the
    // engine's arrays or into another parameter.
    EngineRig plain (44100.0f, 44100.0f, { { P::revmode, 0.0f } });
    EngineRig poked (44100.0f, 44100.0f, { { P::revmode, 0.0f } });
    for (int index : { 45, -1, 46, 1000, -45 })
        for (float value : { 0.0f, 1.0f, -7.0f, kNaN })
            poked.engine->setParameter (index, value);
    EXPECT_TRUE (identical (plain.strike (60, 4000), poked.strike (60, 4000)));
}

//==============================================================================
// Tuning, mode ratios and rim filters

TEST (DrumheadEngineTuning, BaseDelayAndRimFilterCheckpoints)
{
    // Catches wrong tuning constants, a key tracking that ignores the note or
    // the percentage, a missing cut-off at 3500 Hz, and a fine tune that leaks
    // into the rim filters.
    struct Case
    {
        const char* what;
        Settings settings;
        int note;
        double baseDelay, tolerance;
    };
    const Case cases[] = {
        { "defaults, note 60", {}, 60, 909.594, 1e-3 },
        { "KT Tuner 0 ignores the note", {}, 84, 909.594, 1e-3 },
        { "KT Tuner 100, an octave up", { { P::KTt1, 100.0f } }, 72, 909.594 / 2.0, 1e-3 },
        { "Fine Tune 2 semitones", { { P::finetune, 2.0f } }, 60, 909.594 / std::pow (2.0, 2.0 / 12.0), 1e-3 },
        { "Base Tuner 1, note 84, KT Tuner 200 asks for 5880 Hz", { { P::t1, 1.0f }, { P::KTt1, 200.0f } }, 84, 4.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        EngineRig rig (44100.0f, 44100.0f, c.settings);
        rig.engine->trigger (c.note, 1.0f);
        rig.applyParameters();
        EXPECT_NEAR (rig.engine->baseDelay, c.baseDelay, c.tolerance) << c.what;
    }

    EngineRig rim (44100.0f, 44100.0f, { { P::lp1hz, 0.5f }, { P::finetune, 1.5f } });
    rim.engine->trigger (60, 1.0f);
    rim.applyParameters();
    for (int unit : { 0, 1, 3, 4, 5, 6 })
    {
        EXPECT_NEAR (rim.engine->branch (unit).rimLowpassFilter.pole, 0.835087, 1e-6) << unit;
        EXPECT_NEAR (rim.engine->branch (unit).allpassCoeff, -0.832162, 1e-6) << unit;
    }
}

TEST (DrumheadEngineTuning, RimFiltersFollowTheNoteWithKtDamp)
{
    // Catches rim filters that are not recomputed at a strike.
    EngineRig rig (44100.0f, 44100.0f, { { P::lp1hz, 0.5f }, { P::KTdamp, 100.0f } });
    rig.engine->trigger (72, 1.0f);
    const double fc = 100.0 * std::pow (160.0, 0.5) * 2.0;
    EXPECT_NEAR (rig.engine->branch (3).rimLowpassFilter.pole, std::exp (-kTwoPi * fc / 44100.0), 1e-9);
}

TEST (DrumheadEngineTuning, ModeRatioTablesAndRotation)
{
    // Catches a wrong table, a wrong position-to-unit order, a rotation that
    // goes negative (reading before the table) and a set outside 0..4 that
    // reads past the tables.
    struct Case
    {
        const char* what;
        Settings settings;
        int firstIndex; // ratioIndexes[k] = (firstIndex + k) mod 9
        int ratioSet;
        double units[6]; // units 0, 3, 1, 6, 4, 5
        double middle;
    };
    const Case cases[] = {
        { "set 0, no rotation", { { P::t2, 0.0f } }, 0, 0,
          { 0.125, 0.08333333333333333, 0.0625, 0.05112474437627812, 0.03571428571428571, 0.031106134129650364 },
          1.0 / 2.0 },
        { "Ratio MN 1", { { P::t2, 1.0f } }, 0, 0,
          { 0.125, 0.08333333333333333, 0.0625, 0.05112474437627812, 0.03571428571428571, 0.031106134129650364 },
          1.0 },
        { "Var Ratios 8", { { P::rndratios, 8.0f }, { P::t2, 0.5f } }, 8, 0,
          { 0.2252252252252252, 0.125, 0.08333333333333333, 0.0625, 0.05112474437627812, 0.03571428571428571 },
          0.08606000103272002 / 1.5 },
        { "set 3, Var Ratios 2", { { P::ratios2modes, 3.0f }, { P::rndratios, 2.0f } }, 2, 3,
          { 0.10176190736838973, 0.142539686612245, 0.09829458888288199, 0.19471845658362572, 0.11880378841520499,
            0.08606000103272002 },
          0.15524102820580296 / 2.0 },
        { "Ratios Set 4.6 gives set 5, read as set 0", { { P::ratios2modes, 4.6f } }, 0, 5,
          { 0.125, 0.08333333333333333, 0.0625, 0.05112474437627812, 0.03571428571428571, 0.031106134129650364 },
          1.0 / 2.0 },
        { "Ratios Set -3 reads set 0", { { P::ratios2modes, -3.0f } }, 0, -2,
          { 0.125, 0.08333333333333333, 0.0625, 0.05112474437627812, 0.03571428571428571, 0.031106134129650364 },
          1.0 / 2.0 },
        { "Var Ratios -2 rotates backwards", { { P::rndratios, -2.0f }, { P::ratios2modes, 1.0f } }, 8, 1,
          { 0.25, 0.2, 0.15690310919201175, 0.09423045754540965, 0.10891253016877085, 0.0856956775100264 },
          0.08606000103272002 / 2.0 },
        { "Var Ratios 4.4 rounds to 4", { { P::rndratios, 4.4f }, { P::ratios2modes, 2.0f } }, 4, 2,
          { 0.04512309580535701, 0.051739588442617696, 0.0406331621864542, 0.03705784433037217, 0.10891253016877085,
            0.06947377781730064 },
          0.142539686612245 / 2.0 },
    };
    constexpr int kUnitOfPosition[6] = { 0, 3, 1, 6, 4, 5 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineRig rig (44100.0f, 44100.0f, c.settings);
        const auto& e = *rig.engine;
        EXPECT_EQ (e.ratioSet, c.ratioSet);
        for (int k = 0; k < 9; ++k)
        {
            EXPECT_EQ (e.ratioIndexes[k], (c.firstIndex + k) % 9);
            EXPECT_EQ (e.getRatioIndex (k), e.ratioIndexes[k]);
        }
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ (e.unitRatios[kUnitOfPosition[p]], c.units[p]) << "unit " << kUnitOfPosition[p];
        EXPECT_EQ (e.middleRatio, c.middle);
    }
}

//==============================================================================
// Strike and mallet

TEST (DrumheadEngineStrike, MalletLengths)
{
    // Catches mallet bounds taken from the running rate instead of the
    // construction rate, a wrong size curve, and key tracking that rounds the
    // wrong way or escapes the bounds.
    struct Case
    {
        float constructionRate, runRate, size, ktExciter;
        int note, base, length;
    };
    const Case cases[] = {
        { 44100.0f, 44100.0f, 0.4f, 0.0f, 60, 571, 571 },
        { 48000.0f, 48000.0f, 0.4f, 0.0f, 60, 622, 622 },
        { 48000.0f, 96000.0f, 0.4f, 0.0f, 60, 622, 622 },
        { 44100.0f, 44100.0f, 0.0f, 0.0f, 60, 176, 176 },
        { 48000.0f, 192000.0f, 0.0f, 0.0f, 60, 192, 192 },
        { 44100.0f, 44100.0f, 1.0f, 0.0f, 24, 2646, 2469 },
        { 48000.0f, 96000.0f, 1.0f, 0.0f, 84, 2880, 2688 },
        { 44100.0f, 44100.0f, 0.4f, 0.0f, 84, 571, 571 },
        { 44100.0f, 44100.0f, 0.4f, 200.0f, 84, 571, 176 },
        { 44100.0f, 44100.0f, 0.4f, 200.0f, 24, 571, 566 },
        { 44100.0f, 44100.0f, 0.4f, 100.0f, 60, 571, 397 },
        { 44100.0f, 44100.0f, 0.8f, 60.0f, 70, 1756, 1348 },
    };
    for (const auto& c : cases)
    {
        EngineRig rig (c.constructionRate, c.runRate, { { P::hitsize, c.size }, { P::KThit, c.ktExciter } });
        rig.engine->trigger (c.note, 1.0f);
        EXPECT_EQ (rig.engine->malletLengthBase, c.base) << c.constructionRate << " Hz, Size " << c.size;
        EXPECT_EQ (rig.engine->malletLength, c.length)
            << c.constructionRate << " Hz, Size " << c.size << ", KT " << c.ktExciter << ", note " << c.note;
    }
}

TEST (DrumheadEngineStrike, MalletRampRunsItsLengthPlusFourSamples)
{
    // Catches an off-by-one in the ramp and a "Hit Place" that does not
    // shorten it.
    struct Case
    {
        float hitPlace;
        int samples;
    };
    for (const auto& c : { Case { 0.0f, 575 }, Case { 1.0f, 112 }, Case { 0.5f, 459 } })
    {
        EngineRig rig (44100.0f, 44100.0f, { { P::pos, c.hitPlace } });
        ASSERT_EQ (rig.engine->malletLengthBase, 571);
        rig.strike (60, c.samples);
        EXPECT_TRUE (rig.engine->malletActive) << c.hitPlace;
        rig.render (1);
        EXPECT_FALSE (rig.engine->malletActive) << c.hitPlace;
    }
}

TEST (DrumheadEngineStrike, NotesOutsideTheRangeOnlyRestartTheMeter)
{
    // Catches notes 23 and 85 that still retune or strike, and 24 or 84 that
    // are refused.
    for (int note : { 23, 85, 0, 127 })
    {
        EngineRig rig;
        const double baseDelay = rig.engine->baseDelay;
        rig.engine->trigger (note, 1.0f);
        EXPECT_FALSE (rig.engine->malletActive) << note;
        EXPECT_EQ (rig.engine->baseDelay, baseDelay) << note;
        EXPECT_EQ (rig.engine->meterEnvelope.state, EnvelopeState::attack) << note;
        EXPECT_TRUE (allZero (rig.render (2000))) << note;
    }
    for (int note : { 24, 84 })
    {
        EngineRig rig;
        rig.engine->trigger (note, 0.0f);
        EXPECT_TRUE (rig.engine->malletActive) << note;
        EXPECT_EQ (rig.engine->noteOffset, note - 60);
        EXPECT_EQ (rig.engine->velocity, 0.019999981f);
    }
}

//==============================================================================
// Parameter mapping

struct MappingCase
{
    const char* what;
    Settings before;
    ParameterIndex parameter;
    float value;
    std::function<void (DrumheadEngine&)> check;
};

TEST (DrumheadEngineParameters, MappingCheckpoints)
{
    // Each row catches a wrong formula, precision or index for one mapping.
    const MappingCase cases[] = {
        { "Main FdBk 1 reaches the feedback bound", {}, P::suspwr, 1.0f,
          [] (DrumheadEngine& e) { EXPECT_EQ ((double) e.mainFeedback, 0.9999899864196777); } },
        { "Phase inv. 0 reflects without inversion", {}, P::rflct, 0.0f,
          [] (DrumheadEngine& e) { EXPECT_EQ (e.reflectionSign, 1.0f); } },
        { "Phase inv. 0.5 inverts", { { P::rflct, 0.0f } }, P::rflct, 0.5f, [] (DrumheadEngine& e) { EXPECT_EQ (e.reflectionSign, -1.0f); } },
        { "Phase inv. negative does not invert", {}, P::rflct, -1.0f,
          [] (DrumheadEngine& e) { EXPECT_EQ (e.reflectionSign, 1.0f); } },
        { "Tone 0 holds the cutoff at 50 Hz", {}, P::hittone, 0.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_NEAR (e.exciterFilter.coefficient, 0.0072876, 5e-8);
              EXPECT_EQ (e.exciterFilter.feedback, 0.99);
              EXPECT_NEAR (e.edgeFilter.pole, std::exp (-kTwoPi * 400.0 / 44100.0), 1e-12);
          } },
        { "Tone 1 gives 4500 Hz and an 8 kHz edge", {}, P::hittone, 1.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_NEAR (e.exciterFilter.coefficient, 0.6558876, 5e-8);
              EXPECT_EQ (e.exciterFilter.feedback, 0.99);
              EXPECT_NEAR (e.edgeFilter.pole, std::exp (-kTwoPi * 8000.0 / 44100.0), 1e-12);
          } },
        { "Env R 0 closes the gate and releases in 1 ms", {}, P::rls, 0.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_EQ (e.gateSeconds, 0.0f);
              EXPECT_EQ (e.noiseEnvelope.releaseStep, 1.0f / (0.001f * 44100.0f));
          } },
        { "Env R 1 gives a 4 s gate", {}, P::rls, 1.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_EQ (e.gateSeconds, 4.0f);
              EXPECT_EQ (e.noiseEnvelope.releaseStep, 1.0f / (4.0f * 44100.0f));
          } },
        { "Comp Ratio 0.5 compresses as 1 (no gain change above the threshold)", {}, P::compmixratio, 0.5f,
          [] (DrumheadEngine& e) { EXPECT_EQ (e.compressor.processSample (0, 4.0f), 4.0f); } },
        { "Comp Ratio 4 compresses", {}, P::compmixratio, 4.0f,
          [] (DrumheadEngine& e) { EXPECT_NEAR (e.compressor.processSample (0, 4.0f), std::pow (4.0, 0.25), 1e-5); } },
        { "reverb Size 0.1", {}, P::size, 0.1f,
          [] (DrumheadEngine& e)
          {
              EXPECT_NEAR (e.room->roomSizeX / 12.0, 0.0050125630, 5e-10); // one single-precision step
              EXPECT_NEAR (e.diffuserReverb.reverbSize, 0.0065138196, 5e-10);
              EXPECT_EQ ((double) e.diffuserReverb.reverbFeedback, 0.4509999752044678);
              for (double size : { e.room->roomSizeX, e.room->roomSizeY, e.room->roomSizeZ })
                  EXPECT_NEAR (size, 0.0601508, 1e-7);
          } },
        { "reverb Size 1", {}, P::size, 1.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_EQ (e.room->roomSizeZ, 12.0);
              EXPECT_NEAR (e.diffuserReverb.reverbSize, 1.101, 1e-6);
              EXPECT_NEAR (e.diffuserReverb.diffusers[0].gain, 0.4504, 1e-6);
          } },
        { "Bright 0.5", {}, P::roomfilt, 0.5f,
          [] (DrumheadEngine& e)
          {
              const double f = 1833.03;
              EXPECT_NEAR (e.diffuserReverb.reverbDamping.pole, std::exp (-kTwoPi * f / 44100.0), 1e-6);
              for (const auto& d : e.diffuserReverb.diffusers)
                  EXPECT_NEAR (d.smootherCoeff, 2.0 * f * kPi / 44100.0, 1e-6);
              EXPECT_EQ (e.room->decayTime, 2.5);
              EXPECT_EQ (e.room->highDecayTime, 2.5);
          } },
        { "Smoothing 0", {}, P::glide, 0.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_NEAR (e.middleUnit.outwardGlide.smoothingCoeff, 0.279253, 1e-6);
              EXPECT_NEAR (e.branch (6).glide.smoothingCoeff, 0.279253, 1e-6);
          } },
        { "Smoothing 1", {}, P::glide, 1.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_NEAR (e.middleUnit.inwardGlide.smoothingCoeff, 4.0 * kPi / 44100.0, 1e-12);
              EXPECT_NEAR (e.branch (0).glide.smoothingCoeff, 4.0 * kPi / 44100.0, 1e-12);
          } },
        { "dB HS -12 gives a shelf depth of (1 - 10^-0.6) / 2", {}, P::hs1dB, -12.0f,
          [] (DrumheadEngine& e)
          {
              for (int unit : { 0, 1, 3, 4, 5, 6 })
                  EXPECT_NEAR (e.branch (unit).shelfDepth, (1.0 - std::pow (10.0, -0.6)) * 0.5, 1e-9);
          } },
        { "Main HP 1 sets both middle high-passes to 1200 Hz", {}, P::hp1Hz, 1.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_NEAR (e.middleUnit.highPassA.pole, std::exp (-kTwoPi * 1200.0 / 44100.0), 1e-12);
              EXPECT_NEAR (e.middleUnit.highPassB.pole, std::exp (-kTwoPi * 1200.0 / 44100.0), 1e-12);
          } },
        { "Middle Node 1 puts the middle unit in node mode", { { P::midnode, 0.0f } }, P::midnode, 1.0f,
          [] (DrumheadEngine& e) { EXPECT_TRUE (e.middleNode && e.middleUnit.nodeMode); } },
        { "Rev Type NaN counts as on", { { P::revmode, 0.0f } }, P::revmode, kNaN, [] (DrumheadEngine& e) { EXPECT_TRUE (e.roomMode); } },
        { "Mallet Filter 0 sets both filters to 20 Hz", {}, P::noiselp, 0.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_NEAR (e.noiseFilter.pole, std::exp (-kTwoPi * 20.0 / 44100.0), 1e-12);
              EXPECT_NEAR (e.malletOutputFilter.pole, std::exp (-kTwoPi * 20.0 / 44100.0), 1e-12);
          } },
        { "HS-Hz 0.3 with resonance 0.4 below its bound", {}, P::lp2hz, 0.3f,
          [] (DrumheadEngine& e)
          {
              // 100 x 86^0.3 = 380.45 Hz.
              EXPECT_NEAR (e.postFilter.coefficient, 0.05545828967141707, 1e-12);
              EXPECT_NEAR (e.postFilter.feedback, 0.8234857980605746, 1e-12);
          } },
        { "HS-Hz 1 holds the coefficient at 0.98", {}, P::lp2hz, 1.0f,
          [] (DrumheadEngine& e)
          {
              EXPECT_EQ (e.postFilter.coefficient, 0.98);
              EXPECT_EQ (e.postFilter.feedback, 0.99);
          } },
        { "Self-mod 1", {}, P::chaos, 1.0f, [] (DrumheadEngine& e) { EXPECT_EQ (e.selfMod, 0.698f); } },
        { "Level 1", {}, P::output, 1.0f, [] (DrumheadEngine& e) { EXPECT_EQ (e.level, 8.0f); } },
        { "Dry Trig above the range is held at 1", { { P::drytrig, 0.5f } }, P::drytrig, 3.0f, [] (DrumheadEngine& e) { EXPECT_EQ (e.dryLevel, 1.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineRig rig (44100.0f, 44100.0f, c.before);
        rig.engine->setParameter (toIndex (c.parameter), c.value);
        c.check (*rig.engine);
    }
}

TEST (DrumheadEngineParameters, HighPassExchangeReusesItsStorageAndKeepsTheStates)
{
    // "HP-24" is set at every block on the audio thread: new coefficient
    // objects would allocate there. Also catches a wrong cutoff curve and an
    // exchange that resets the filter states (a click at every change).
    EngineRig rig (44100.0f, 48000.0f);
    auto& e = *rig.engine;
    const auto* storage0 = e.highPass[0].coefficients.get();
    const auto* storage1 = e.highPass[1].coefficients.get();

    juce::dsp::IIR::Filter<double> reference (juce::dsp::IIR::Coefficients<double>::makeHighPass (48000.0, 20.0));
    for (double x : { 0.5, -0.25, 0.75 })
        EXPECT_EQ (e.highPass[0].processSample (x), reference.processSample (x));

    for (float value : { 0.5f, 1.0f, 0.0f, 0.25f })
    {
        SCOPED_TRACE (value);
        e.setParameter (29, value);
        const double f = 20.0 * std::pow (75.0, (double) value);
        const auto expected = juce::dsp::IIR::Coefficients<double>::makeHighPass (48000.0, f);
        for (const auto* section : { &e.highPass[0], &e.highPass[1] })
        {
            ASSERT_EQ (section->coefficients->coefficients.size(), expected->coefficients.size());
            for (int i = 0; i < expected->coefficients.size(); ++i)
                EXPECT_EQ (section->coefficients->coefficients[i], expected->coefficients[i]);
        }
        EXPECT_EQ (e.highPass[0].coefficients.get(), storage0);
        EXPECT_EQ (e.highPass[1].coefficients.get(), storage1);

        *reference.coefficients = *expected;
        EXPECT_EQ (e.highPass[0].processSample (0.1), reference.processSample (0.1));
    }
}

} // namespace
} // namespace tavrelin
