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
}

void FiniteAudioParameter::announceKeptValue()
{
    sendValueChangedMessageToListeners (convertTo0to1 (get()));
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

KeptValueAnnouncer::KeptValueAnnouncer (juce::AudioProcessor& p) : processor (p)
{
    processor.addListener (this);
}

KeptValueAnnouncer::~KeptValueAnnouncer()
{
    processor.removeListener (this);
}

void KeptValueAnnouncer::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    // An infinity was limited to the range, a non-number replaced by the
    // last good value: either way the value announced is not the one held.
    if (std::isfinite (newValue))
        return;
    if (auto* parameter = dynamic_cast<FiniteAudioParameter*> (processor.getParameters()[parameterIndex]))
        parameter->announceKeptValue();
}

} // namespace tavrelin
