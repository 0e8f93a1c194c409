#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// A title-bar button (close, minimise, maximise) that paints its symbol on
// the widget background of the window's current colour scheme.
class MoravenLookAndFeel_V1_DocumentWindowButton : public juce::Button
{
public:
    MoravenLookAndFeel_V1_DocumentWindowButton (const juce::String& name, juce::Colour colour,
                                                const juce::Path& normalShape, const juce::Path& toggledShape);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour colour;
    juce::Path normalShape;
    juce::Path toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoravenLookAndFeel_V1_DocumentWindowButton)
};

} // namespace tavrelin
