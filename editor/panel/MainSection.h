#pragma once

#include "engine/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

namespace tavrelin
{

class TavrelinAudioProcessor;
class MoravenLookAndFeel_V1;
class SliderKnob;
class NameDisplay;
class ClickToggle;
class MidiFilePlayer;

// The embedded panel typeface.
juce::Typeface::Ptr getPanelTypeface();

// One knob or slider of the panel with its caption, as the layout places it.
struct KnobRow
{
    struct TextBox
    {
        juce::Slider::TextEntryBoxPosition position;
        // A hidden box keeps the height it is given too: the framework
        // reports it.
        int height;
    };

    ParameterIndex parameter;
    juce::Rectangle<int> captionBounds;
    juce::Rectangle<int> knobBounds; // with its text box
    TextBox textBox;
    juce::Slider::SliderStyle style;
    std::optional<juce::Colour> background; // none: the look-and-feel's
    const char* valueSuffix;
    // A caption that is often half transparent paints clipped: a translucent
    // component that paints unclipped composites a layer the size of the
    // whole panel.
    bool captionClipped;
};

// The instrument panel: one control per shown parameter in its titled frame,
// the level meter, the line of engine figures, the on-screen keyboard and the
// demo block. It also installs the look-and-feel that draws every window.
class MainSection : public juce::Component,
                    public juce::MidiKeyboardState::Listener,
                    public juce::Timer
{
public:
    MainSection (juce::AudioProcessorValueTreeState& apvts, TavrelinAudioProcessor& processor);
    ~MainSection() override;

    void paint (juce::Graphics& g) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void timerCallback() override;

    // Sets the meter from one reading of the engine's level.
    void showMeterLevel (float level);

    // For the editor's tests and benchmarks: what they cannot find among the
    // panel's children by its component ID.
    SliderKnob* getLevelMeter() const noexcept { return levelMeter.get(); }
    SliderKnob* getSpeedKnob() const noexcept { return speedKnob.get(); }
    MidiFilePlayer* getDemoPlayer() const noexcept { return demoPlayer.get(); }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    const juce::Label& getEngineStatsLabel() const noexcept { return engineStatsLabel; }
    juce::Rectangle<int> getNoiseReleaseFrame() const noexcept { return noiseReleaseFrame; }
    juce::Rectangle<int> getCompressorFrame() const noexcept { return compressorFrame; }
    juce::Rectangle<int> getPictureBounds() const noexcept { return pictureBounds; }
    MoravenLookAndFeel_V1& getPanelLookAndFeel() const noexcept { return *lookAndFeel; }

private:
    template <typename T>
    using PerParameter = std::array<std::unique_ptr<T>, (size_t) kNumParameters>;

    void createControls();
    // A parameter's slot in the per-record arrays below.
    static constexpr size_t at (ParameterIndex parameter) noexcept { return (size_t) toIndex (parameter); }

    // The caption above a parameter's control, with the parameter's name.
    void createCaption (ParameterIndex parameter, juce::Rectangle<int> bounds);
    void createKnob (const KnobRow& row);
    // Gives the slider to its parameter: the parameter's range, value and
    // default, and the slider's moves to the parameter.
    void bindSlider (SliderKnob& slider, ParameterIndex parameter);
    std::unique_ptr<ClickToggle> createToggle (ParameterIndex parameter, juce::Rectangle<int> bounds, const juce::String& text, bool showLetter);
    void createGroup (juce::GroupComponent& group, const juce::String& title, juce::Rectangle<int> bounds);
    void createLevelMeter();
    void createKeyboard();
    void createDemoBlock();

    void updateRimFilterControls();
    void onLoopToggleClicked();
    void onSpeedChanged();

    std::unique_ptr<MoravenLookAndFeel_V1> lookAndFeel;
    juce::Typeface::Ptr panelTypeface;
    juce::Font captionFont;
    PerParameter<SliderKnob> knobs;
    PerParameter<NameDisplay> knobNames;
    juce::AudioProcessorValueTreeState& apvts;
    PerParameter<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    PerParameter<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    juce::GroupComponent dampingGroup, malletGroup, equalizerGroup, meshGroup, resonatorsGroup, demoGroup, macrosGroup;
    std::unique_ptr<SliderKnob> levelMeter, speedKnob;
    std::unique_ptr<NameDisplay> speedName;
    std::unique_ptr<ClickToggle> phaseInvToggle, middleNodeToggle, fdnToggle, rimFilterToggle;
    juce::Label engineStatsLabel;
    juce::Rectangle<int> noiseReleaseFrame, compressorFrame, pictureBounds;
    TavrelinAudioProcessor* processor;
    juce::MidiKeyboardState keyboardState;
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<MidiFilePlayer> demoPlayer;
    std::unique_ptr<ClickToggle> loopToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainSection)
};

} // namespace tavrelin
