#pragma once

#include "engine/AllpassDiffuser.h"
#include "engine/DelayLine.h"
#include "engine/OnePoleFilter.h"

namespace tavrelin
{

// The compact reverb: one loop of three delay lines and three allpass
// diffusers with a damping low-pass. diffusers[0] and [1] sit in series on
// the short line, diffusers[2] on the long line; reverbLines[2] takes the input.
struct DiffuserReverb
{
    AllpassDiffuser diffusers[3];
    DelayLine reverbLines[3];
    OnePoleFilter reverbDamping;
    double reverbLineDelays[3] = { 4.0, 4.0, 4.0 };
    double reverbRate = 44100.0;
    float reverbSize = 1.0f;
    float reverbFeedback = 0.001f;

    // Rates, coefficients and times for a rate (already at least 16 kHz).
    void updateCoefficients (float rate) noexcept;

    // Silences the loop; coefficients stay.
    void clear() noexcept;
    // clear for a loop whose lines and diffuser buffers were zeroed already:
    // the glides, the diffusers' smoothers and the damping.
    void clearStates() noexcept;

    // "Size": returns the size factor s (0..1) that the room network follows.
    float setSize (float x) noexcept;

    // "Bright": x' is the value limited to 0..1; rate is the engine's rate.
    void setBright (float x, float rate) noexcept;

    // What one sample of the loop gives before the input arrives: the wet
    // signal and the damped feedback.
    struct LoopOutput
    {
        float wet = 0.0f;
        float damped = 0.0f;
    };

    float process (float input, float wetLevel, float dryLevel) noexcept
    {
        return mixIn (runLoop(), input, wetLevel, dryLevel);
    }

    // The part of a sample that needs nothing of the input: every read, the
    // diffusers and the writes of lines 0 and 1.
    LoopOutput runLoop() noexcept
    {
        reverbLineDelays[2] = (0.1 * (double) reverbFeedback + 0.019) * (double) reverbSize * reverbRate;

        const float a = reverbLines[2].read (reverbLineDelays[2]);
        const float b = diffusers[1].process (diffusers[0].process (reverbLines[1].read (reverbLineDelays[1]), false), true);
        reverbLines[1].write (0.3f * b + a);
        const float c = diffusers[2].process (reverbLines[0].read (reverbLineDelays[0]), false) - 0.1f * b;
        reverbLines[0].write (0.1f * c + b);
        return { c + b, (float) reverbDamping.processLowpass (c) };
    }

    // The rest of the sample runLoop began: the input enters line 2 and the mix.
    float mixIn (LoopOutput loop, float input, float wetLevel, float dryLevel) noexcept
    {
        reverbLines[2].write (loop.damped * reverbFeedback + input);
        return loop.wet * wetLevel + input * dryLevel;
    }

    // The diffusers feed back their previous output, one sample later than a
    // true allpass, so near the Nyquist frequency each can amplify by up to
    // (1 + g) / (1 - g); only the smoothers' cut keeps the loop below unity.
    // Their coefficient 2πf/fs grows as the rate falls, and above about 0.6
    // the tail grows without bound (at 16-22 kHz within milliseconds, at
    // 44.1 kHz with "Size" and "Bright" at 1 within seconds). It is held at
    // 0.55: every rate of 48 kHz and above keeps exactly its designed value.
    static constexpr float kMaxSmootherCoeff = 0.55f;

private:
    void setTimes (double rate) noexcept;
};

} // namespace tavrelin
