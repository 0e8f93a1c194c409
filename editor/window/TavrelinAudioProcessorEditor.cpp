#include "editor/window/TavrelinAudioProcessorEditor.h"

#include "editor/EditorStyle.h"
#include "editor/panel/MainSection.h"
#include "editor/presetbar/TopSection.h"
#include "processor/TavrelinAudioProcessor.h"

namespace tavrelin
{

TavrelinAudioProcessorEditor::TavrelinAudioProcessorEditor (TavrelinAudioProcessor& owner, juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      apvts (state)
{
    setSize (editorGeometry::editorWidth, editorGeometry::editorHeight);
    setOpaque (true);

    // The panel installs the look-and-feel, so it comes before the preset bar.
    mainSection = std::make_unique<MainSection> (apvts, processor);
    mainSection->setBounds (0, editorGeometry::presetBarHeight, editorGeometry::editorWidth, editorGeometry::panelHeight);
    addAndMakeVisible (*mainSection);

    topSection = std::make_unique<TopSection> (processor);
    topSection->setBounds (0, 0, editorGeometry::editorWidth, editorGeometry::presetBarHeight);
    addAndMakeVisible (*topSection);
}

TavrelinAudioProcessorEditor::~TavrelinAudioProcessorEditor()
{
    mainSection.reset();
    topSection.reset();
}

void TavrelinAudioProcessorEditor::paint (juce::Graphics& g)
{
    backgroundGradient = juce::ColourGradient (editorColours::windowGradientStart, 100.0f, 0.5f,
                                               editorColours::windowGradientEnd, 0.5f, 720.0f, false);

    // A translucent slanted gradient over the whole window costs more than
    // everything else in a paint: it is drawn once and copied after that.
    if (backgroundImage.getBounds() != getLocalBounds())
    {
        backgroundImage = juce::Image (juce::Image::RGB, getWidth(), getHeight(), false);
        juce::Graphics background (backgroundImage);
        background.fillAll (editorColours::windowBackground);
        background.setGradientFill (backgroundGradient);
        // The editor's own area, not its bounds in the parent: the wrapper
        // may place the editor below a bar of its own.
        background.fillRect (getLocalBounds());
    }
    g.drawImageAt (backgroundImage, 0, 0);

    g.setColour (editorColours::wheat);
    g.setFont (25.0f);
    g.drawSingleLineText (" ***** Kolvani 6 BETA *****", 54, 25);
    g.setFont (12.0f);
    g.drawSingleLineText ("waveguide mesh percussion", 390, 25);
}

void TavrelinAudioProcessorEditor::resized() {}

juce::AudioProcessorEditor* createTavrelinEditor (TavrelinAudioProcessor& processor)
{
    return new TavrelinAudioProcessorEditor (processor, processor.parameters);
}

} // namespace tavrelin
