#include "editor/SliderKnob.h"

namespace tavrelin
{

SliderKnob::SliderKnob()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // A new knob has no size, so this box is empty until the panel replaces
    // the style; the knobs that keep it show no value text.
    setTextBoxStyle (juce::Slider::TextBoxAbove, true, getWidth(), getHeight() / 5);

    // Stored in the knob itself: later scheme changes do not reach them.
    auto& lookAndFeel = getLookAndFeel();
    setColour (juce::Slider::thumbColourId, lookAndFeel.findColour (juce::Slider::thumbColourId));
    setColour (juce::Slider::textBoxTextColourId, lookAndFeel.findColour (juce::Slider::rotarySliderFillColourId));

    setScrollWheelEnabled (true);
}

} // namespace tavrelin
