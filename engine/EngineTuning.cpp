/*
 * Turns the tuning parameters into values the mesh reads each sample: the rotated mode ratios of
 * the middle and branch units, the base delay in samples, and the rim low-pass pole and allpass
 * coefficient given to every branch unit. The three updates write disjoint fields, so their order
 * among themselves does not matter, but the sample rate must be set before the last two, which
 * divide by it. Key tracking raises the member semitone to a power in semitones.
 */
#include "engine/DrumheadEngine.h"

#include <cmath>

namespace tavrelin
{

namespace
{
// Five tables of mode ratios; set 4 shares positions 4..8 with set 3.
constexpr double kModeRatioSets[5][9] = {
    { 0.2252252252252252, 0.125, 0.08333333333333333, 0.0625, 0.05112474437627812,
      0.03571428571428571, 0.031106134129650364, 0.08333333333333333, 0.2252252252252252 },
    { 0.25, 0.2, 0.15690310919201175, 0.09423045754540965, 0.10891253016877085,
      0.0856956775100264, 0.07142551033527135, 0.06159258720894423, 0.04619261952802229 },
    { 0.10891253016877085, 0.06947377781730064, 0.050986278572710514, 0.0856956775100264, 0.05909550779587939,
      0.04512309580535701, 0.051739588442617696, 0.0406331621864542, 0.03705784433037217 },
    { 1.0, 0.5087267440039278, 0.15524102820580296, 0.10176190736838973, 0.142539686612245,
      0.09829458888288199, 0.19471845658362572, 0.11880378841520499, 0.08606000103272002 },
    { 0.41582980917570056, 0.18115679482906044, 0.11555710658871955, 0.2609800846097434, 0.142539686612245,
      0.09829458888288199, 0.19471845658362572, 0.11880378841520499, 0.08606000103272002 },
};

// Rotated table positions 1..6 feed the branches in this unit order.
constexpr int kBranchOfPosition[6] = { 0, 3, 1, 6, 4, 5 };

constexpr double kBaseFrequency = 55.0;
constexpr double kTuningRange = 63.63636363636363; // 55 Hz × this = 3500 Hz
constexpr double kBaseFrequencyScale = 0.105;

// With 0 semitones the factor is 1 whatever semitone holds; a zero or negative result gives 1 as
// well.
double keyTrackFactor (double semitone, float semitones) noexcept
{
    const double c = std::pow (semitone, (double) semitones);
    return c > 0.0 ? c : 1.0; // also replaces a not-a-number factor
}
} // namespace

void DrumheadEngine::updateModeRatios() noexcept
{
    // Adding 0.5 and truncating rounds a rotation of 0 or more to the nearest step (2.6 gives 3);
    // a negative one truncates toward zero (-1.7 gives -1, so the indexes run 8, 0, 1, …, 7), and
    // a non-number gives 0.
    const int a = truncateToInt (ratioRotation + 0.5);
    for (int k = 0; k < 9; ++k)
        ratioIndexes[k] = ((a + k) % 9 + 9) % 9; // a rotation below 0 still lands on a table position

    // Any ratioSet outside 0..4 reads set 0.
    const double* table = kModeRatioSets[(ratioSet >= 0 && ratioSet <= 4) ? ratioSet : 0];
    // The middle unit always reads set 3, whatever the chosen set, at rotated position 0, scaled
    // by 1/(2 − ratioMn): ratioMn 0 halves the ratio, 1 keeps it.
    middleRatio = kModeRatioSets[3][ratioIndexes[0]] / (2.0 - ratioMn);
    // Only rotated positions 1..6 reach the branches; with no rotation branch 0 takes position 1,
    // branch 3 position 2 and branch 5 position 6.
    for (int position = 1; position <= 6; ++position)
        unitRatios[kBranchOfPosition[position - 1]] = table[ratioIndexes[position]];

    publishRatioIndexes();
}

void DrumheadEngine::updateBaseDelay (float tuner, float keyTrackPercent) noexcept
{
    const float semitones = (float) noteOffset * (keyTrackPercent / 100.0f) + fineTune;
    const double c = keyTrackFactor (semitone, semitones);
    const double t = clamp01 ((double) tuner);
    // At tuner 0 with no tracking f is 5.775 Hz, at tuner 1 it is 367.5 Hz; at 48 kHz these give
    // base delays of about 8311.7 and 130.6 samples.
    const double f = std::pow (kTuningRange, t) * kBaseFrequency * c * kBaseFrequencyScale;
    // Above 3500 Hz, which strong key tracking can reach, the delay falls back to 4 samples.
    baseDelay = (f < 0.0 || f > 3500.0) ? 4.0 : (double) sampleRate / f;
}

void DrumheadEngine::updateRimFilters (float lowpassAmount, float keyTrackPercent) noexcept
{
    // Tracks the note only; fine tune moves the base delay but not this corner.
    const float semitones = (float) noteOffset * (keyTrackPercent / 100.0f);
    const double c = keyTrackFactor (semitone, semitones);
    const double a = clamp01 ((double) lowpassAmount);
    // The amount maps exponentially from 100 Hz at 0 to 16 kHz at 1 before tracking (0.5 gives
    // about 1265 Hz).
    const double requested = 100.0 * std::pow (160.0, a) * c;
    const double fc = requested < 16000.0 ? requested : 16000.0;
    const double u = fc / (double) sampleRate;
    // The same bounds as OnePoleFilter::setCutoff, so the pole matches what that method would
    // give; a non-number ratio becomes 2e-5.
    const double p = limitToRange (u, 2e-5, 0.46);

    const double pole = std::exp (-kTwoPi * p);
    // A rational approximation of tan(π·fc/rate) puts the allpass corner near fc.
    const double w = p * kPiElevenDecimals;
    const double t = 1.02 * w / (1.0 + 0.0748 * w - 0.42 * (w * w));
    // Example: 100 Hz at 48 kHz gives p ≈ 0.00208, pole ≈ 0.9870, t ≈ 0.00667 and a coefficient ≈
    // −0.9867.
    const double allpassCoeff = (t - 1.0) / (t + 1.0);

    // Every branch unit gets identical filter settings and the shelf switch.
    for (auto& unit : branchUnits)
    {
        unit.useShelf = useShelf;
        unit.rimLowpassFilter.pole = pole;
        unit.rimLowpassFilter.gain = 1.0 - pole;
        unit.allpassCoeff = allpassCoeff;
    }
}

} // namespace tavrelin
