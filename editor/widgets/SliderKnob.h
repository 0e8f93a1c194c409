#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// The knob or slider that shows one parameter. Its thumb and value-text
// colours are taken from the default look-and-feel once, at construction. A
// value that is not a finite number, however it is set, leaves the knob at
// the value it had.
class SliderKnob : public juce::Slider
{
public:
    SliderKnob();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderKnob)
};

} // namespace tavrelin
