/*
 * Checks that the parameter table and its enumerator agree. A hand-written list pairs each
 * ParameterIndex with the ID string its record should carry, and one test looks each pair up both
 * ways: from index to record, and from ID back to index.
 */
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

#include <iterator>

namespace tavrelin
{
namespace
{

using P = ParameterIndex;

struct NamedIndex
{
    ParameterIndex parameter;
    const char* paramID;
};

// Written out by hand, so an enumerator that drifts from its record (a record
// inserted, dropped or moved) shows up here rather than as a wrong mapping.
const NamedIndex kNamedIndexes[] = {
    { P::t1, "t1" }, { P::suspwr, "suspwr" }, { P::t2, "t2" }, { P::sjvalue, "sjvalue" }, { P::midnode, "midnode" },
    { P::ap1filter, "ap1filter" }, { P::ratios2modes, "ratios2modes" }, { P::rndratios, "rndratios" },
    { P::rflct, "rflct" }, { P::rimhs, "rimhs" }, { P::lp1hz, "lp1hz" }, { P::hs1dB, "hs1dB" }, { P::hp1Hz, "hp1Hz" },
    { P::hitsize, "hitsize" }, { P::hithard, "hithard" }, { P::hittone, "hittone" }, { P::hitreso, "hitreso" },
    { P::ns, "ns" }, { P::noiselp, "noiselp" }, { P::arenv, "arenv" }, { P::atk, "atk" }, { P::rls, "rls" },
    { P::lp2hz, "lp2hz" }, { P::high, "high" }, { P::room, "room" }, { P::size, "size" }, { P::roomfilt, "roomfilt" },
    { P::revmode, "revmode" }, { P::drytrig, "drytrig" }, { P::hp2hz, "hp2hz" }, { P::output, "output" },
    { P::chaos, "chaos" }, { P::finetune, "finetune" }, { P::glide, "glide" }, { P::bend, "bend" },
    { P::ntonrndmute, "ntonrndmute" }, { P::pos, "pos" }, { P::ntonrnd, "ntonrnd" },
    { P::compmixgain, "compmixgain" }, { P::compmixratio, "compmixratio" }, { P::compmixamount, "compmixamount" },
    { P::convowet, "convowet" }, { P::KTt1, "KTt1" }, { P::KTdamp, "KTdamp" }, { P::KThit, "KThit" },
};

TEST (ParameterTable, EveryNamedIndexFindsItsOwnRecord)
{
    // The count check fails first if a parameter is added or removed without a matching list
    // entry, so the loop below can rely on covering every record.
    ASSERT_EQ ((int) std::size (kNamedIndexes), kNumParameters);
    for (const auto& n : kNamedIndexes)
    {
        EXPECT_STREQ (parameterRecord (n.parameter).paramID, n.paramID);
        // findParameterIndex returns a plain int, so the enumerator goes through toIndex before
        // comparing; streaming the ID names the failing entry.
        EXPECT_EQ (findParameterIndex (n.paramID), toIndex (n.parameter)) << n.paramID;
    }
    // An ID that is unknown or empty must give -1.
    EXPECT_EQ (findParameterIndex ("nosuchid"), -1);
    EXPECT_EQ (findParameterIndex (""), -1);
}

} // namespace
} // namespace tavrelin
