#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tavrelin
{

// A float parameter that never holds a non-number. The framework's parameter
// stores one as it is handed (an infinity it limits to the range, like any
// value beyond it), and the value-tree state, the raw value the audio thread
// reads and the saved state take it on; this one keeps its last good value.
class FiniteAudioParameter : public juce::AudioParameterFloat,
                             private juce::AudioProcessorParameter::Listener
{
public:
    FiniteAudioParameter (const juce::ParameterID& parameterID, const juce::String& name,
                          juce::NormalisableRange<float> range, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes);
    ~FiniteAudioParameter() override;

protected:
    void valueChanged (float newValue) override;

private:
    void parameterValueChanged (int, float announcedValue) override;
    void parameterGestureChanged (int, bool) override {}

    std::atomic<float> lastGoodValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteAudioParameter)
};

} // namespace tavrelin
