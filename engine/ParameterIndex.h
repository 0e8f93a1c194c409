#pragma once

namespace tavrelin
{

// The parameters' indexes, named by their IDs. The count is derived from
// them; ParameterTable.cpp checks it against the table's records.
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

} // namespace tavrelin
