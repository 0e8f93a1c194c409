#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

namespace tavrelin::test
{

// The values that are not finite numbers a host may hand a parameter, and
// what the parameter holds after each: a non-number leaves its last good
// value, an infinity takes it to the end of its range, as any value beyond
// the range does.
struct NonFiniteHostValue
{
    enum class Keeps { lastGood, rangeEnd, rangeStart };

    const char* what;
    float normalised;
    Keeps keeps;

    float heldAfter (float lastGood, const juce::NormalisableRange<float>& range) const
    {
        return keeps == Keeps::lastGood ? lastGood : keeps == Keeps::rangeEnd ? range.end : range.start;
    }
};

inline const NonFiniteHostValue kNonFiniteHostValues[] = {
    { "not a number", std::numeric_limits<float>::quiet_NaN(), NonFiniteHostValue::Keeps::lastGood },
    { "infinity", std::numeric_limits<float>::infinity(), NonFiniteHostValue::Keeps::rangeEnd },
    { "minus infinity", -std::numeric_limits<float>::infinity(), NonFiniteHostValue::Keeps::rangeStart },
};

} // namespace tavrelin::test
