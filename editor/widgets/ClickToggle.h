#pragma once

#include "editor/EditorStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// A text button that flips its state on every click. In the letter mode it
// wears one fixed colour in both states and marks its state with a letter,
// "B" on and "A" off, at its top-left corner.
class ClickToggle : public juce::TextButton
{
public:
    ClickToggle();

    void paint (juce::Graphics& g) override;

    juce::Colour letterColour = editorColours::toggleLetterFace;
    bool showLetter = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickToggle)
};

} // namespace tavrelin
