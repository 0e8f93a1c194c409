#pragma once

#include "engine/Flush.h"
#include "engine/MathConstants.h"

namespace tavrelin
{

constexpr int kDiffuserSize = 4096;
constexpr int kDiffuserMask = kDiffuserSize - 1;

// Short delay with feed-forward and feedback gain g and a one-pole output
// smoother. The feedback takes the previous output, so the loop around the
// buffer is one sample longer than the delay.
struct AllpassDiffuser
{
    float gain = 0.0f;
    int delaySamples = 1024;
    float smootherState = 0.0f;
    float smootherCoeff = 2.0f * kPiFloat * 2900.0f / 44100.0f;
    float sampleRate = 44100.0f;
    float lastOutput = 0.0f;
    int writeIndex = 0;
    int writeIndexInt = 0;
    float fractionalDelay = 2.0f;
    float buffer[kDiffuserSize] = {};

    void setDelayTime (float seconds) noexcept
    {
        const float x = seconds * sampleRate;
        const float whole = limitToRange (x, 1.0f, 4095.0f);
        delaySamples = (int) whole;
        fractionalDelay = limitToRange (x, 2.0f, 4095.0f);
    }

    float process (float input, bool interpolate) noexcept
    {
        const float v = gain * lastOutput + input;
        const int w = writeIndex;
        writeIndex = (w + 1 == kDiffuserSize) ? 0 : w + 1;

        float delayed;
        if (interpolate)
        {
            float position = (float) w - fractionalDelay;
            if (position < 0.0f)
                position += (float) kDiffuserSize;
            buffer[w & kDiffuserMask] = v;
            const int i = (int) position;
            const float fr = position - (float) i;
            const float a = buffer[i & kDiffuserMask];
            delayed = a + (buffer[(i + 1) & kDiffuserMask] - a) * fr;
        }
        else
        {
            const int r = writeIndexInt;
            buffer[r] = v;
            writeIndexInt = (r + 1 > kDiffuserMask) ? 0 : r + 1;
            delayed = buffer[(r - delaySamples) & kDiffuserMask];
        }

        const float y = flush (delayed - gain * input);
        lastOutput = y;

        const float s = flush (smootherState);
        const float out = (y - s) * smootherCoeff + s;
        smootherState = out;
        return out;
    }

    void clear() noexcept
    {
        for (auto& sample : buffer)
            sample = 0.0f;
        clearState();
    }

    // clear for a diffuser whose buffer was zeroed already.
    void clearState() noexcept { smootherState = 0.0f; }
};

} // namespace tavrelin
