/*
 * Draws combo boxes and tooltips for this look-and-feel. drawComboBox paints the box and a chevron
 * in a 20 px zone ending 10 px before the right edge. positionComboBoxText keeps the label out of
 * that last 30 px strip, so the two must change together. drawTooltip fills and outlines the
 * tooltip and lays out its text again.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

namespace tavrelin
{

void MoravenLookAndFeel_V1::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                          int, int, int, int, juce::ComboBox& box)
{
    // Property panels stack their rows edge to edge, so rounded corners would
    // leave notches between them.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 1.0f;
    const juce::Rectangle<int> boxBounds (0, 0, width, height);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (boxBounds.toFloat(), cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (boxBounds.toFloat().reduced (0.5f, 0.5f), cornerSize, 1.0f);

    // For a 120×24 box the chevron runs through (93, 10), (100, 15) and (107, 10).
    const juce::Rectangle<int> arrowZone (width - 30, 0, 20, height);
    juce::Path arrow;
    arrow.startNewSubPath ((float) arrowZone.getX() + 3.0f, (float) arrowZone.getCentreY() - 2.0f);
    arrow.lineTo ((float) arrowZone.getCentreX(), (float) arrowZone.getCentreY() + 3.0f);
    arrow.lineTo ((float) arrowZone.getRight() - 3.0f, (float) arrowZone.getCentreY() - 2.0f);

    // withAlpha replaces the colour's own alpha, so even a translucent arrow colour shows at 0.9,
    // or at 0.2 when disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

juce::Font MoravenLookAndFeel_V1::getComboBoxFont (juce::ComboBox& box)
{
    // The size is 85% of the height, capped at 16: a 24 px box gets 16 and a 16 px box gets 13.6.
    return juce::Font (juce::jmin (16.0f, (float) box.getHeight() * 0.85f), juce::Font::plain);
}

void MoravenLookAndFeel_V1::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The 30 px taken from the width is the arrow strip drawComboBox uses.
    label.setBounds (1, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void MoravenLookAndFeel_V1::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    const auto cornerSize = 5.0f;

    // These colours come from the look-and-feel itself, not from a component.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (bounds.reduced (0.5f, 0.5f), cornerSize, 1.0f);

    // The same layout the framework's getTooltipBounds sized the window for,
    // so the text fits the box it was measured for.
    juce::AttributedString tip;
    tip.setJustification (juce::Justification::centred);
    tip.append (text, juce::Font (13.0f, juce::Font::bold), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (tip, 400.0f);
    layout.draw (g, bounds);
}

} // namespace tavrelin
