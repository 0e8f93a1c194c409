#include "editor/widgets/ClickToggle.h"

namespace tavrelin
{

ClickToggle::ClickToggle()
    : juce::TextButton ("new ClickToggle")
{
    // The framework's button takes its name as its text too; a toggle starts
    // without text.
    setButtonText ({});
    setClickingTogglesState (true);
    // Lets the look-and-feel's dark ring around the button show.
    setPaintingIsUnclipped (true);
}

void ClickToggle::paint (juce::Graphics& g)
{
    juce::TextButton::paint (g);

    if (! showLetter)
        return;

    // Each differing colour repaints the toggle, so from the next paint on
    // it is drawn in the letter colours in both states.
    setColour (juce::TextButton::buttonOnColourId, letterColour);
    setColour (juce::TextButton::buttonColourId, letterColour);
    setColour (juce::TextButton::textColourOffId, editorColours::toggleLetterText);
    setColour (juce::TextButton::textColourOnId, editorColours::toggleLetterText);

    // Drawn in the colour the button text was just drawn in.
    g.setFont (juce::Font (10.0f, juce::Font::underlined));
    g.drawSingleLineText (getToggleState() ? "B" : "A", 1, 9, juce::Justification::left);
}

} // namespace tavrelin
