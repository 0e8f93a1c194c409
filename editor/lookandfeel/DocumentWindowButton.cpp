/*
 * Paints a title-bar button in two layers: first the widget background of the enclosing window's
 * look-and-feel scheme, then the normal or toggled shape in the button's colour. The colour is
 * dimmed when the button is disabled or pressed, and the layers swap when it is hovered.
 */
#include "editor/lookandfeel/DocumentWindowButton.h"

#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

namespace tavrelin
{

MoravenLookAndFeel_V1_DocumentWindowButton::MoravenLookAndFeel_V1_DocumentWindowButton (
    const juce::String& name, juce::Colour colourToUse, const juce::Path& normal, const juce::Path& toggled)
    : juce::Button (name), colour (colourToUse), normalShape (normal), toggledShape (toggled)
{
}

void MoravenLookAndFeel_V1_DocumentWindowButton::paintButton (juce::Graphics& g,
                                                               bool shouldDrawButtonAsHighlighted,
                                                               bool shouldDrawButtonAsDown)
{
    // Read at every paint, so a scheme change shows at the next repaint.
    auto background = juce::Colours::grey;

    // Grey stays when there is no ResizableWindow parent or its look-and-feel is not this class,
    // for example before the button is added to a window.
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* lf = dynamic_cast<MoravenLookAndFeel_V1*> (&window->getLookAndFeel()))
            background = lf->getCurrentColourScheme().getUIColour (MoravenLookAndFeel_V1::ColourScheme::UIColour::widgetBackground);

    g.fillAll (background);

    g.setColour ((! isEnabled() || shouldDrawButtonAsDown) ? colour.withAlpha (0.6f) : colour);

    if (shouldDrawButtonAsHighlighted)
    {
        // Hover inverts the button: the whole area takes the symbol colour, and the symbol is then
        // drawn in the background colour.
        g.fillAll();
        g.setColour (background);
    }

    const auto& shape = getToggleState() ? toggledShape : normalShape;

    const auto h = getHeight();
    // A centred square as tall as the button, shrunk by 30% of the height on each side. For a 30 x
    // 24 button the square starts at x 3, and the symbol fits a 9.6 x 9.6 box at (10.2, 7.2).
    const auto target = juce::Rectangle<int> ((getWidth() - h) / 2, 0, h, h)
                            .toFloat()
                            .reduced ((float) h * 0.3f);

    g.fillPath (shape, shape.getTransformToScaleToFit (target, true));
}

} // namespace tavrelin
