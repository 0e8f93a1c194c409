#pragma once

#include <cstdint>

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

} // namespace tavrelin::test
