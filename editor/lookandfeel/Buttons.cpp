/*
 * Draws text buttons, toggle buttons and tick boxes for this look-and-feel. drawButtonBackground
 * tints the given colour by focus, enabled state and press, then fills and outlines either a lone
 * rounded box or, for a button joined to a neighbour, a box squared off on that side.
 * drawButtonText centres the label in the font getTextButtonFont picks. drawToggleButton places a
 * tick box through drawTickBox with the label after it, and changeToggleButtonWidthToFitText must
 * size the button from the same font and tick sizes.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

#include <cmath>

namespace tavrelin
{

namespace
{
constexpr float kButtonCornerSize = 1.2f;
const juce::Colour kDarkRing = juce::Colours::black.withAlpha ((juce::uint8) 230);
} // namespace

void MoravenLookAndFeel_V1::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                  const juce::Colour& backgroundColour,
                                                  bool shouldDrawButtonAsHighlighted,
                                                  bool shouldDrawButtonAsDown)
{
    // Half a pixel in, so 1 px outlines fall on whole pixels instead of spreading across two.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    // Focus on the button or any of its children multiplies saturation by 1.4, otherwise by 0.9. A
    // disabled button is drawn at half alpha.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.4f : 0.9f)
                                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // When both flags are set, pressed wins over hovered.
    if (shouldDrawButtonAsDown)
        baseColour = baseColour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (0.05f);

    g.setColour (baseColour);

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();

    if (flatOnLeft || flatOnRight)
    {
        juce::Path path;
        // The four flags round the top-left, top-right, bottom-left and bottom-right corners in
        // that order, so only corners on a joined side stay square.
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  kButtonCornerSize, kButtonCornerSize,
                                  ! flatOnLeft, ! flatOnRight, ! flatOnLeft, ! flatOnRight);
        g.fillPath (path);

        g.setColour (button.findColour (juce::ComboBox::outlineColourId, false));
        g.strokePath (path, juce::PathStrokeType (2.0f));

        // Inside the outline: a neighbour is drawn right against this edge.
        const auto box = path.getBounds();
        g.setColour (kDarkRing);
        g.drawRoundedRectangle ({ box.getX() + 2.0f, box.getY() + 2.0f,
                                  juce::jmax (box.getWidth() - 4.0f, 0.0f), juce::jmax (box.getHeight() - 4.0f, 0.0f) },
                                kButtonCornerSize, 1.0f);
        return;
    }

    g.fillRoundedRectangle (bounds, kButtonCornerSize);

    g.setColour (button.findColour (juce::ComboBox::outlineColourId, false));
    g.drawRoundedRectangle (bounds, kButtonCornerSize, 1.0f);

    // Outside the bounds: only buttons that paint unclipped show it.
    g.setColour (kDarkRing);
    // For a 60×20 button the ring runs from -1.5 to 61.5 across and from -1.5 to 21.5 down.
    g.drawRoundedRectangle ({ -1.5f, -1.5f,
                              juce::jmax ((float) button.getWidth() - 1.0f + 4.0f, 0.0f),
                              juce::jmax ((float) button.getHeight() - 1.0f + 4.0f, 0.0f) },
                            kButtonCornerSize, 1.0f);
}

juce::Font MoravenLookAndFeel_V1::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The size is 90% of the height, capped at 16: a 12 px button gets 10.8.
    return juce::Font (juce::jmin (16.0f, (float) buttonHeight * 0.9f), juce::Font::plain);
}

void MoravenLookAndFeel_V1::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId,
                                    false)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The indent is never more than 1 px. Buttons 4 px tall or less get none, since round (0.4) is
    // 0.
    const auto yIndent = juce::jmin (1, juce::roundToInt ((float) button.getHeight() * 0.1f));
    const auto textWidth = button.getWidth() - 2;

    // A button 2 px wide or less leaves no text width and draws no label.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), 1, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 1, 0.0f);
}

void MoravenLookAndFeel_V1::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A 16 px button gets 12-pt text and a 13.2 px tick box, 4 px from the left at y = 1.4. The
    // label then starts round (13.2) + 10 = 23 px in.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId, false));
    g.setFont (fontSize);

    // This is set after the colour because setColour replaces any opacity set before it.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

void MoravenLookAndFeel_V1::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;
    const juce::Font font (fontSize, juce::Font::plain);

    // This matches drawToggleButton's layout: its 10 px gap and 2 px right trim, plus 2 px more. A
    // 16 px button with 40.3 px of text gets 41 + 13 + 14 = 68. Only the width changes.
    const auto width = (int) std::ceil (font.getStringWidthFloat (button.getButtonText()))
                     + juce::roundToInt (tickWidth) + 14;
    button.setBounds (button.getX(), button.getY(), width, button.getHeight());
}

void MoravenLookAndFeel_V1::drawTickBox (juce::Graphics& g, juce::Component& component,
                                         float x, float y, float w, float h,
                                         bool ticked, bool, bool, bool)
{
    // The enabled, highlight and down flags are ignored, and the outline uses the tick-disabled
    // colour in every state.
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId, false));
    g.drawRoundedRectangle ({ x, y, w, h }, 4.0f, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId, false));
        // The fill is inset 1 px inside the outline, with its size clamped at zero for boxes under
        // 2 px.
        g.fillRoundedRectangle ({ x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) }, 4.0f);
    }
}

} // namespace tavrelin
