#include "processor/FiniteAudioParameter.h"

#include <cmath>

namespace tavrelin
{

FiniteAudioParameter::FiniteAudioParameter (const juce::ParameterID& parameterID, const juce::String& name,
                                            juce::NormalisableRange<float> range, float defaultValue,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, name, range, defaultValue, attributes),
      lastGoodValue (get())
{
    // The first listener is the last one told of a change: see parameterValueChanged.
    addListener (this);
}

FiniteAudioParameter::~FiniteAudioParameter()
{
    removeListener (this);
}

void FiniteAudioParameter::valueChanged (float newValue)
{
    if (! std::isnan (newValue))
    {
        lastGoodValue = newValue;
        return;
    }
    // The framework's setValue has just stored the non-number; it is private,
    // so the last good value goes back in through it before anyone reads the
    // parameter.
    static_cast<juce::AudioProcessorParameter&> (*this).setValue (convertTo0to1 (lastGoodValue));
}

void FiniteAudioParameter::parameterValueChanged (int, float announcedValue)
{
    // Listeners are told the value the parameter was handed, not the one it
    // keeps: a toggle takes a non-number for "off" whatever the parameter
    // holds. Every other listener has heard it by now; telling them the
    // value kept gives them the last word.
    if (! std::isfinite (announcedValue))
        sendValueChangedMessageToListeners (convertTo0to1 (get()));
}

} // namespace tavrelin
