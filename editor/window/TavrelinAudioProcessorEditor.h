#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tavrelin
{

class TavrelinAudioProcessor;
class MainSection;
class TopSection;

// The instrument's window content: the preset bar across the top, the panel
// below it, and the background, band and title behind both.
class TavrelinAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    TavrelinAudioProcessorEditor (TavrelinAudioProcessor& processor, juce::AudioProcessorValueTreeState& apvts);
    ~TavrelinAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    MainSection& getMainSection() const noexcept { return *mainSection; }
    TopSection& getTopSection() const noexcept { return *topSection; }

private:
    juce::ColourGradient backgroundGradient;
    TavrelinAudioProcessor& processor;
    std::unique_ptr<TopSection> topSection;
    std::unique_ptr<MainSection> mainSection;
    juce::AudioProcessorValueTreeState& apvts;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelinAudioProcessorEditor)
};

// The processor's editor factory: the editor on the processor and its parameters.
juce::AudioProcessorEditor* createTavrelinEditor (TavrelinAudioProcessor& processor);

} // namespace tavrelin
