#include "editor/widgets/SliderKnob.h"

#include <cmath>

namespace tavrelin
{

namespace
{
// The slider's value, refusing anything but a finite number. A slider
// re-posts a change of its value until the value equals the one it last
// took, which a non-number never does: the message thread would never be
// free again. The framework's own source, but for that refusal.
class FiniteValueSource : public juce::Value::ValueSource
{
public:
    explicit FiniteValueSource (const juce::var& initialValue) : value (initialValue) {}

    juce::var getValue() const override { return value; }

    void setValue (const juce::var& newValue) override
    {
        if (newValue.isDouble() && ! std::isfinite ((double) newValue))
        {
            // At once, so that the slider takes the kept value back before
            // it shows or passes on anything.
            sendChangeMessage (true);
            return;
        }
        if (! newValue.equalsWithSameType (value))
        {
            value = newValue;
            sendChangeMessage (false);
        }
    }

private:
    juce::var value;
};
} // namespace

SliderKnob::SliderKnob()
{
    getValueObject().referTo (juce::Value (new FiniteValueSource (getValueObject().getValue())));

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
