#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// The caption over a knob. It takes no clicks, so a caption that overlaps
// its knob never stands in the knob's way.
class NameDisplay : public juce::Label
{
public:
    NameDisplay();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameDisplay)
};

} // namespace tavrelin
