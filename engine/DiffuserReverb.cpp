/*
 * Sets the compact reverb's coefficients: delay times that scale with rate and size, the diffuser
 * gains and smoother coefficients, and the damping cutoff. updateCoefficients stores reverbRate
 * last, and setSize later reuses that stored rate for its delay times, so updateCoefficients must
 * run first. clear empties the delay memory, while clearStates resets only the glides, the
 * diffuser state and the damping.
 */
#include "engine/DiffuserReverb.h"

#include <cmath>

namespace tavrelin
{

namespace
{
float limitSmootherCoeff (float coeff) noexcept
{
    // Smaller coefficients pass unchanged. For example, 18221.238 / 44100 gives 0.413, but at
    // 16000 it gives 1.139, which is held at 0.55.
    return coeff < DiffuserReverb::kMaxSmootherCoeff ? coeff : DiffuserReverb::kMaxSmootherCoeff;
}
} // namespace

void DiffuserReverb::setTimes (double rate) noexcept
{
    reverbLineDelays[0] = rate * 0.036 * (double) reverbSize;
    diffusers[2].setDelayTime (reverbSize * 0.03f);
    reverbLineDelays[1] = rate * 0.0047 * (double) reverbSize;
    diffusers[0].setDelayTime (reverbSize * 0.022f);
    diffusers[1].setDelayTime (reverbSize * 0.0083f);
}

void DiffuserReverb::updateCoefficients (float rate) noexcept
{
    for (auto& diffuser : diffusers)
    {
        diffuser.sampleRate = rate;
        diffuser.smootherCoeff = limitSmootherCoeff (18221.238f / rate);
    }
    reverbDamping.setCutoff (2900.0, (double) rate);
    diffusers[2].gain = 0.4f;
    diffusers[0].gain = 0.4f;
    diffusers[1].gain = 0.6f;
    // setTimes takes the rate as an argument, so it can run before reverbRate is stored.
    setTimes ((double) rate);
    reverbRate = (double) rate;
}

void DiffuserReverb::clear() noexcept
{
    for (auto& line : reverbLines)
        line.clear();
    for (auto& diffuser : diffusers)
        diffuser.clear();
    reverbDamping.reset();
}

void DiffuserReverb::clearStates() noexcept
{
    for (auto& line : reverbLines)
        line.smoothedDelay = 0.0;
    for (auto& diffuser : diffusers)
        diffuser.clearState();
    reverbDamping.reset();
}

float DiffuserReverb::setSize (float x) noexcept
{
    const float squared = x * x;
    // 1 − √(1 − x²) stays small for most of the range and rises steeply near 1. For example, x =
    // 0.5 gives s ≈ 0.134, so reverbSize = 1.1 × 0.134 + 0.001 ≈ 0.148.
    const float s = (float) clamp01 (1.0 - std::sqrt (1.0 - (double) squared));
    reverbFeedback = 0.4509999752044678f;
    reverbSize = 1.1f * s + 0.001f;
    setTimes (reverbRate);
    // Diffusers 0 and 2 follow the size, but diffuser 1 keeps the 0.6 set by updateCoefficients.
    diffusers[0].gain = 0.4f * reverbSize + 0.01f;
    diffusers[2].gain = 0.4f * reverbSize + 0.01f;
    return s;
}

void DiffuserReverb::setBright (float x, float rate) noexcept
{
    // The same 16 kHz floor as the prepare set-up, so a low device rate
    // cannot push the smoother and damping cutoffs past their design range.
    rate = rate > 16000.0f ? rate : 16000.0f;
    const double limited = clamp01 ((double) x);
    // The cutoff runs from 800 Hz at x = 0 to 4200 Hz at x = 1. At 44100, 2 × 4200 × π / 44100 ≈
    // 0.598, which the cap holds at 0.55.
    const float f = (float) (800.0 * std::pow (5.25, limited));
    for (auto& diffuser : diffusers)
    {
        diffuser.smootherCoeff = limitSmootherCoeff ((f + f) * kPiFloat / rate);
        diffuser.sampleRate = rate;
    }
    reverbDamping.setCutoff ((double) f, (double) rate);
}

} // namespace tavrelin
