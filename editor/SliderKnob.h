#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// The knob or slider that shows one parameter. Its thumb and value-text
// colours are taken from the default look-and-feel once, at construction.
class SliderKnob : public juce::Slider
{
public:
    SliderKnob();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderKnob)
};

} // namespace tavrelin
