#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tavrelin
{

// A float parameter that never holds a non-number. The framework's parameter
// stores one as it is handed (an infinity it limits to the range, like any
// value beyond it), and the value-tree state, the raw value the audio thread
// reads and the saved state take it on; this one keeps its last good value.
//
// Its listeners are still told the value it was handed: the framework
// announces that after storing it. A control takes a non-number for its
// lowest value (a toggle for "off") whatever the parameter holds, so the kept
// value must be announced after it; KeptValueAnnouncer does so.
class FiniteAudioParameter : public juce::AudioParameterFloat
{
public:
    FiniteAudioParameter (const juce::ParameterID& parameterID, const juce::String& name,
                          juce::NormalisableRange<float> range, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes);

    // Tells the parameter's listeners, then its processor's, the value it holds.
    void announceKeptValue();

protected:
    void valueChanged (float newValue) override;

private:
    std::atomic<float> lastGoodValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteAudioParameter)
};

// Gives a processor's FiniteAudioParameters the last word after a non-number.
// The framework tells a change first to the parameter's own listeners (a
// control's attachment), then to its processor's (the host), each list from
// the last one added to the first. As the processor's first listener this one
// hears the non-number last of all, and the kept value it then announces
// reaches both lists: every listener of either kind ends on the kept value.
class KeptValueAnnouncer : private juce::AudioProcessorListener
{
public:
    // Must be made before anyone else listens to the processor.
    explicit KeptValueAnnouncer (juce::AudioProcessor& processor);
    ~KeptValueAnnouncer() override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (KeptValueAnnouncer)
};

} // namespace tavrelin
