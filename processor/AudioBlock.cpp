#include "processor/TavrelinAudioProcessor.h"

#include "engine/DrumheadEngine.h"
#include "processor/Limiter.h"

#include <cmath>

namespace tavrelin
{

void TavrelinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    // Only the first two channels are written below; a host or device that
    // hands over more must not play back whatever they held.
    for (int channel = 2; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    acceptParameterValues();

    // The engine is only touched when no clear or rebuild on the message
    // thread holds it; otherwise this block renders silence.
    const bool entered = handOver.tryEnterAudio();
    const bool engineAvailable = entered && engine != nullptr;
    onAudioThread = engineAvailable;

    if (engineAvailable)
    {
        // Notes from the keyboard and the demo player come first, then the
        // block's own events in order of position (the buffer keeps them
        // sorted); all act before the first sample.
        inbox.drain ([this] (const MidiInbox::Message& m) { applyMidi (m.bytes, m.size, false); });
        for (const auto event : midi)
            if (event.samplePosition >= 0 && event.samplePosition < numSamples)
                applyMidi (event.data, event.numBytes, true);

        for (int i = 0; i < kNumParameters; ++i)
            engine->setParameter (i, acceptedValues[i]);
    }
    midi.clear();

    renderEngine (buffer, numSamples, engineAvailable);
    onAudioThread = false;
    if (entered)
        handOver.leaveAudio();

    mixDiffuser (buffer, numSamples);
}

void TavrelinAudioProcessor::acceptParameterValues() noexcept
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float value = rawParameterValues[i]->load (std::memory_order_relaxed);
        if (std::isfinite (value))
            acceptedValues[i] = juce::jlimit ((float) kParameterTable[i].minValue, (float) kParameterTable[i].maxValue, value);
    }
}

void TavrelinAudioProcessor::renderEngine (juce::AudioBuffer<float>& buffer, int numSamples, bool engineAvailable) noexcept
{
    const int channels = buffer.getNumChannels();
    float* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int j = 0; j < numSamples; ++j)
    {
        float l = 0.0f, r = 0.0f;
        if (engineAvailable && ! engineSuspended.load (std::memory_order_relaxed))
            engine->renderSample (l, r);
        if (left != nullptr)
            left[j] = limitSample (l);
        if (right != nullptr)
            right[j] = limitSample (r);
    }
}

void TavrelinAudioProcessor::mixDiffuser (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const float c = acceptedValues[toIndex (ParameterIndex::convowet)];
    const int channels = juce::jmin (2, buffer.getNumChannels());
    if (! (c > 0.0f) || channels == 0 || preparedBlockSize == 0)
        return;

    // Blocks longer than prepared run through the convolution in pieces, so
    // the wet buffer sized at prepare time is always enough.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        const int length = juce::jmin (preparedBlockSize, numSamples - start);
        for (int channel = 0; channel < 2; ++channel)
            wetBuffer.copyFrom (channel, 0, buffer, juce::jmin (channel, channels - 1), start, length);

        juce::dsp::AudioBlock<float> wet (wetBuffer.getArrayOfWritePointers(), 2, (size_t) length);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (wet));

        for (int channel = 0; channel < channels; ++channel)
        {
            buffer.applyGain (channel, start, length, 1.0f - c);
            buffer.addFrom (channel, start, wetBuffer, channel, 0, length, 2.0f * c);

            // Dry and wet copies each within full scale can sum beyond it.
            float* out = buffer.getWritePointer (channel, start);
            for (int j = 0; j < length; ++j)
                out[j] = clampToFullScale (out[j]);
        }
    }
}

} // namespace tavrelin
