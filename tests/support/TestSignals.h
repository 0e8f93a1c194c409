#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavrelin::test
{

// Seeded white noise in [-1, 1): the same sequence on every platform, unlike
// the standard distributions.
class Noise
{
public:
    explicit Noise (std::uint32_t seed) : state (seed) {}

    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }

private:
    std::uint32_t state;
};

// No non-number and no infinity anywhere.
inline bool allFinite (const std::vector<float>& x)
{
    for (float v : x)
        if (! std::isfinite (v))
            return false;
    return true;
}

// Same length and the same bits, sample for sample.
inline bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Not a number counts as not zero.
inline bool allZero (const std::vector<float>& x)
{
    for (float v : x)
        if (! (v == 0.0f))
            return false;
    return true;
}

inline float peak (const std::vector<float>& x)
{
    float m = 0.0f;
    for (float v : x)
        m = std::fmax (m, std::fabs (v));
    return m;
}

inline double rms (const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += (double) x[i] * (double) x[i];
    return end > begin ? std::sqrt (sum / (double) (end - begin)) : 0.0;
}

inline std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int index)
{
    const float* p = buffer.getReadPointer (index);
    return { p, p + buffer.getNumSamples() };
}

} // namespace tavrelin::test
