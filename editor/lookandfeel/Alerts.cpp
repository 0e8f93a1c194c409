/*
 * Shapes this look-and-feel's alert windows. createAlertWindow takes the base window, then grows
 * it and moves its buttons to fit the box that drawAlertBox paints: a framed outline, an optional
 * icon cut off at the top-left corner, and the message text beside it. getAlertWindowButtonHeight
 * also sets where the message area stops above the bottom.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

namespace tavrelin
{

juce::AlertWindow* MoravenLookAndFeel_V1::createAlertWindow (const juce::String& title, const juce::String& message,
                                                             const juce::String& button1, const juce::String& button2,
                                                             const juce::String& button3,
                                                             juce::MessageBoxIconType iconType,
                                                             int numButtons, juce::Component* associatedComponent)
{
    // The base lays the window out for its own margins; the box drawn by
    // drawAlertBox wants 25 more pixels on every side and its buttons lower.
    constexpr int boundsOffset = 50;

    auto* aw = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                        iconType, numButtons, associatedComponent);

    // Growing by 50 about a kept centre adds 25 px on each side. The children keep their local
    // places, so they would end up 25 px nearer the left and top edges than before.
    aw->setBounds (aw->getBounds().withSizeKeepingCentre (aw->getWidth() + boundsOffset,
                                                          aw->getHeight() + boundsOffset));

    // Only TextButton children move: 25 px right, to stay centred in the wider window, and 40 px
    // down, 15 more than the top grew. Any other child keeps its place.
    for (auto* child : aw->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (25, 40));

    return aw;
}

void MoravenLookAndFeel_V1::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                          const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    constexpr float cornerSize = 4.0f;

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId, false));
    // The 2 px stroke is centred on the edge, so its outer half falls outside the component. The
    // fill below starts one pixel in, which leaves the stroke's inner pixel showing as a 1 px
    // ring.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    auto bounds = alert.getLocalBounds().reduced (1);
    // The clip also holds for the icon and text drawn later; it is what trims the icon placed at
    // negative coordinates.
    g.reduceClipRegion (bounds);

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId, false));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    constexpr int iconWidth = 80;
    auto iconSpaceUsed = 0;
    // The icon is at most 130 px. An inner height of 98 gives min (130, 118) = 118.
    auto iconSize = juce::jmin (iconWidth + 50, bounds.getHeight() + 20);

    // Extra widgets or a third button need the room under the text.
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // Placed partly outside the window: the clip cuts off its top-left part.
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        char character;
        juce::Colour colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';

            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());

            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = juce::Colour (0x66ff2a00);
        }
        else
        {
            colour = juce::Colour (0xff00b0b9).withAlpha ((juce::uint8) 102);
            // Any type other than warning and info, the question icon among them, shows '?'.
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';

            icon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement ga;
        ga.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                          juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                          (float) iconRect.getX(), (float) iconRect.getY(),
                          (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                          juce::Justification::centred, 0, 0.0f);
        // The glyph's outline joins the shape in the same path, so one fill draws both.
        ga.createPath (icon);

        // Even-odd filling leaves the glyph as a hole in the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (colour);
        g.fillPath (icon);

        // The text moves 80 px right whatever size the icon was drawn at.
        iconSpaceUsed = iconWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId, false));

    // The area starts 30 px down and stops the button height plus 20 above the bottom. An inner
    // height of 198 gives 198 - 40 - 20 = 138 px.
    const juce::Rectangle<int> messageArea (bounds.getX() + iconSpaceUsed, 30,
                                            bounds.getWidth(), bounds.getHeight() - getAlertWindowButtonHeight() - 20);

    textLayout.draw (g, messageArea.toFloat());
}

// drawAlertBox also uses this for the message area's height, so changing it moves the text's
// bottom edge too.
int MoravenLookAndFeel_V1::getAlertWindowButtonHeight()
{
    return 40;
}

juce::Font MoravenLookAndFeel_V1::getAlertWindowTitleFont()
{
    return juce::Font (18.0f, juce::Font::bold);
}

juce::Font MoravenLookAndFeel_V1::getAlertWindowMessageFont()
{
    return juce::Font (16.0f, juce::Font::plain);
}

juce::Font MoravenLookAndFeel_V1::getAlertWindowFont()
{
    return juce::Font (14.0f, juce::Font::plain);
}

} // namespace tavrelin
