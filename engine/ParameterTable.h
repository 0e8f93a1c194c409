#pragma once

#include "engine/ParameterIndex.h"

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

extern const double kBaseTunerDefault;
extern const ParameterDescriptor kParameterTable[kNumParameters];

// The record of a parameter named in the code.
inline const ParameterDescriptor& parameterRecord (ParameterIndex parameter) noexcept
{
    return kParameterTable[toIndex (parameter)];
}

// Index of the record with this ID, or -1.
int findParameterIndex (const char* paramID) noexcept;

} // namespace tavrelin
