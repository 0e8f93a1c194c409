#pragma once

#include <cstdint>

namespace tavrelin
{

// One record of the parameter table. Its index in kParameterTable is the
// parameter's index everywhere: the engine's, the processor's and the panel's.
struct ParameterDescriptor
{
    char group[16];
    char paramID[16];
    char name[128];
    double minValue;
    double maxValue;
    double defaultValue;
    double interval; // 0 for a continuous parameter
    std::int32_t midiCC;
    std::uint8_t flags[3];
};

// The parameters' indexes, named by their IDs. The count is derived from
// them; ParameterTable.cpp checks it against the table.
enum class ParameterIndex : int
{
    t1, suspwr, t2, sjvalue, midnode, ap1filter,
    ratios2modes, rndratios, rflct, rimhs, lp1hz, hs1dB,
    hp1Hz, hitsize, hithard, hittone, hitreso, ns,
    noiselp, arenv, atk, rls, lp2hz, high,
    room, size, roomfilt, revmode, drytrig, hp2hz,
    output, chaos, finetune, glide, bend, ntonrndmute,
    pos, ntonrnd, compmixgain, compmixratio, compmixamount, convowet,
    KTt1, KTdamp, KThit,
    count
};

constexpr int kNumParameters = static_cast<int> (ParameterIndex::count);

constexpr int toIndex (ParameterIndex parameter) noexcept { return static_cast<int> (parameter); }

extern const double kBaseTunerDefault;
extern const ParameterDescriptor kParameterTable[kNumParameters];

// Index of the record with this ID, or -1.
int findParameterIndex (const char* paramID) noexcept;

} // namespace tavrelin
