#include "processor/TavrelinAudioProcessor.h"

#include "processor/Limiter.h"

namespace tavrelin
{

void TavrelinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    onAudioThread = true;
    const int numSamples = buffer.getNumSamples();

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, numSamples);

    // The engine is only touched when no clear or rebuild on the message
    // thread holds it; otherwise this block renders silence.
    std::unique_lock<std::mutex> engineLock (engineMutex, std::try_to_lock);
    const bool engineAvailable = engineLock.owns_lock() && engine != nullptr;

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
            engine->setParameter (i, rawParameterValues[i]->load (std::memory_order_relaxed));
    }
    midi.clear();

    renderEngine (buffer, numSamples, engineAvailable);
    engineLock = {};
    onAudioThread = false;

    mixDiffuser (buffer, numSamples);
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
    const float c = rawParameterValues[toIndex (ParameterIndex::convowet)]->load (std::memory_order_relaxed);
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
        }
    }
}

} // namespace tavrelin
