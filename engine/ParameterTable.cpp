/*
 * Defines the parameter records, one for each ParameterIndex entry in the same order, and looks a
 * record up by its ID. Every record has group syn_chs and MIDI controller -1; the switches use
 * range 0..1 with step 1, and Ratios Set's 0..4 with step 1 matches the five mode-ratio tables
 * updateModeRatios chooses among. kBaseTunerDefault and the table are set at dynamic
 * initialization in the order they are defined, so the tuner's default is computed before the
 * table reads it; defined after the table, it would still read 0 there.
 */
#include "engine/ParameterTable.h"

#include <cmath>
#include <cstring>

namespace tavrelin
{

// The "Base Tuner" default, ln 65.4075 / ln 3500 = 0.5123004. It does not
// tune to 65.4075 Hz: on the engine's scale (5.775 Hz at 0, 367.5 Hz at 1)
// note 60 without fine tune sounds at 48.48 Hz, a base delay of 909.594
// samples at 44.1 kHz.
const double kBaseTunerDefault = std::log (65.4075) / std::log (3500.0);

// The five switches and "Ratios Set" carry the flags
// (1, 1, 0), every other record (1, 0, 1); nothing reads them.
const ParameterDescriptor kParameterTable[] = {
    { "syn_chs", "t1", "Base Tuner", 0.0, 1.0, kBaseTunerDefault, 0.0, -1, { 1, 0, 1 } }, // 0
    { "syn_chs", "suspwr", "Main FdBk", 0.0, 1.0, 0.01, 0.001, -1, { 1, 0, 1 } }, // 1
    { "syn_chs", "t2", "Ratio MN", 0.0, 1.0, 0.0, 0.001, -1, { 1, 0, 1 } }, // 2
    { "syn_chs", "sjvalue", "SJDamps", 0.0, 1.0, 0.2, 0.001, -1, { 1, 0, 1 } }, // 3
    { "syn_chs", "midnode", "Middle Node", 0.0, 1.0, 1.0, 1.0, -1, { 1, 1, 0 } }, // 4
    { "syn_chs", "ap1filter", "Main LP", 0.0, 1.0, 1.0, 0.0, -1, { 1, 0, 1 } }, // 5
    { "syn_chs", "ratios2modes", "Ratios Set", 0.0, 4.0, 0.0, 1.0, -1, { 1, 1, 0 } }, // 6
    { "syn_chs", "rndratios", "Var Ratios", 0.0, 8.0, 0.0, 1.0, -1, { 1, 0, 1 } }, // 7
    { "syn_chs", "rflct", "Phase inv.", 0.0, 1.0, 1.0, 1.0, -1, { 1, 1, 0 } }, // 8
    { "syn_chs", "rimhs", "use HS", 0.0, 1.0, 0.0, 1.0, -1, { 1, 1, 0 } }, // 9
    { "syn_chs", "lp1hz", "LP", 0.0, 1.0, 0.5, 0.0, -1, { 1, 0, 1 } }, // 10
    { "syn_chs", "hs1dB", "dB HS", -12.0, -0.5, -6.0, 0.1, -1, { 1, 0, 1 } }, // 11
    { "syn_chs", "hp1Hz", "Main HP", 0.0, 1.0, 0.0, 0.0, -1, { 1, 0, 1 } }, // 12
    { "syn_chs", "hitsize", "Size", 0.0, 1.0, 0.4, 0.0, -1, { 1, 0, 1 } }, // 13
    { "syn_chs", "hithard", "Hard", 0.0, 1.0, 0.5, 0.0, -1, { 1, 0, 1 } }, // 14
    { "syn_chs", "hittone", "Tone", 0.0, 1.0, 1.0, 0.0, -1, { 1, 0, 1 } }, // 15
    { "syn_chs", "hitreso", "Centre", 0.0, 1.0, 0.1, 0.01, -1, { 1, 0, 1 } }, // 16
    { "syn_chs", "ns", "Noise", 0.0, 1.0, 0.0, 0.001, -1, { 1, 0, 1 } }, // 17
    { "syn_chs", "noiselp", "Mallet Filter", 0.0, 1.0, 1.0, 0.01, -1, { 1, 0, 1 } }, // 18
    { "syn_chs", "arenv", "Gate", 0.0, 1.0, 1.0, 1.0, -1, { 1, 1, 0 } }, // 19
    { "syn_chs", "atk", "Env A", 0.0, 1.0, 0.0, 0.0, -1, { 1, 0, 1 } }, // 20
    { "syn_chs", "rls", "Env R", 0.0, 1.0, 0.5, 0.0, -1, { 1, 0, 1 } }, // 21
    { "syn_chs", "lp2hz", "HS-Hz", 0.0, 1.0, 0.5, 0.0, -1, { 1, 0, 1 } }, // 22
    { "syn_chs", "high", "HS-Gain", 0.0, 1.0, 0.5, 0.0, -1, { 1, 0, 1 } }, // 23
    { "syn_chs", "room", "Wet Gain", 0.0, 1.0, 0.0, 0.0, -1, { 1, 0, 1 } }, // 24
    { "syn_chs", "size", "Size", 0.0, 1.0, 0.1, 0.0, -1, { 1, 0, 1 } }, // 25
    { "syn_chs", "roomfilt", "Bright", 0.0, 1.0, 0.5, 0.01, -1, { 1, 0, 1 } }, // 26
    { "syn_chs", "revmode", "Rev Type", 0.0, 1.0, 1.0, 1.0, -1, { 1, 1, 0 } }, // 27
    { "syn_chs", "drytrig", "Dry Trig", 0.0, 1.0, 1.0, 0.01, -1, { 1, 0, 1 } }, // 28
    { "syn_chs", "hp2hz", "HP-24", 0.0, 1.0, 0.0, 0.0, -1, { 1, 0, 1 } }, // 29
    { "syn_chs", "output", "Level", 0.0, 1.0, 0.5, 0.0, -1, { 1, 0, 1 } }, // 30
    { "syn_chs", "chaos", "Self-mod", 0.0, 1.0, 0.4, 0.001, -1, { 1, 0, 1 } }, // 31
    { "syn_chs", "finetune", "Fine Tune", -2.0, 2.0, 0.0, 0.001, -1, { 1, 0, 1 } }, // 32
    { "syn_chs", "glide", "Smoothing", 0.0, 1.0, 0.457, 0.001, -1, { 1, 0, 1 } }, // 33
    { "syn_chs", "bend", "Auto Bend", 0.0, 1.0, 0.0, 0.0, -1, { 1, 0, 1 } }, // 34
    { "syn_chs", "ntonrndmute", "Rand Mute", 0.0, 100.0, 0.0, 1.0, -1, { 1, 0, 1 } }, // 35
    { "syn_chs", "pos", "Hit Place", 0.0, 1.0, 0.0, 0.01, -1, { 1, 0, 1 } }, // 36
    { "syn_chs", "ntonrnd", "Rand Hit", 0.0, 100.0, 0.0, 1.0, -1, { 1, 0, 1 } }, // 37
    { "syn_chs", "compmixgain", "Makeup Gain", 0.0, 2.0, 1.0, 0.01, -1, { 1, 0, 1 } }, // 38
    { "syn_chs", "compmixratio", "Comp Ratio", 1.0, 4.0, 2.8, 0.1, -1, { 1, 0, 1 } }, // 39
    { "syn_chs", "compmixamount", "Comp Threshold", -48.0, 0.0, 0.0, 0.1, -1, { 1, 0, 1 } }, // 40
    { "syn_chs", "convowet", "Diffuser", 0.0, 1.0, 0.25, 0.0, -1, { 1, 0, 1 } }, // 41
    { "syn_chs", "KTt1", "KT Tuner", 0.0, 200.0, 0.0, 1.0, -1, { 1, 0, 1 } }, // 42
    { "syn_chs", "KTdamp", "KT Damp", 0.0, 200.0, 0.0, 1.0, -1, { 1, 0, 1 } }, // 43
    { "syn_chs", "KThit", "KT Exciter", 0.0, 200.0, 0.0, 1.0, -1, { 1, 0, 1 } }, // 44
};

// Catches a record added or dropped, not two records swapped: the order follows ParameterIndex
// only as written, with the trailing index comments as the check. kNumParameters comes from
// ParameterIndex::count, so a new parameter needs an enum entry and a record at the same position.
static_assert (sizeof (kParameterTable) / sizeof (kParameterTable[0]) == kNumParameters,
               "one record for every ParameterIndex, in the same order");

// Linear search over all 45 records by exact, case-sensitive ID; names are not searched, and two
// records share the name Size, so only the ID tells them apart. hp1hz finds nothing, since the ID
// is hp1Hz.
int findParameterIndex (const char* paramID) noexcept
{
    // The IDs are all different, so the first match is the only one.
    for (int i = 0; i < kNumParameters; ++i)
        if (std::strcmp (kParameterTable[i].paramID, paramID) == 0)
            return i;
    // -1 for an unknown ID, which must be checked before indexing kParameterTable.
    return -1;
}

} // namespace tavrelin
