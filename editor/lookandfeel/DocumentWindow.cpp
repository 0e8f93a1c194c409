/*
 * Draws a document window's title bar, and makes and places its close, minimise and maximise
 * buttons for this look-and-feel. drawDocumentWindowTitleBar fits an optional icon and the
 * window's name into the space the framework leaves for the title. createDocumentWindowButton
 * builds each button's normal and toggled shapes, and positionDocumentWindowButtons lays the
 * buttons edge to edge from one end of the bar.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "editor/lookandfeel/DocumentWindowButton.h"

#include <cmath>

namespace tavrelin
{

void MoravenLookAndFeel_V1::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g,
                                                        int w, int h, int titleSpaceX, int titleSpaceW,
                                                        const juce::Image* icon, bool drawTitleTextOnLeft)
{
    // If either side is zero there is nothing to draw.
    if (w * h == 0)
        return;

    const auto isActive = window.isActiveWindow();

    g.setColour (currentColourScheme.getUIColour (ColourScheme::UIColour::widgetBackground));
    g.fillAll();

    const juce::Font font ((float) h * 0.65f, juce::Font::plain);
    g.setFont (font);

    auto textW = (int) std::ceil (font.getStringWidthFloat (window.getName()));
    auto iconW = 0;
    auto iconH = 0;

    // An icon without pixels (a null image) has height 0 and would divide by it.
    const auto hasIcon = icon != nullptr && icon->getHeight() > 0;

    if (hasIcon)
    {
        iconH = (int) font.getHeight();
        // The icon keeps its aspect at the font's height, plus 4 px of gap. A 32×16 icon with a
        // 15.6 px font gets iconH 15 and iconW 32 × 15 / 16 + 4 = 34.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    // Icon and text together never take more than the title space.
    textW = juce::jmin (titleSpaceW, textW + iconW);
    // Centring uses the whole bar width, not the title space, but never starts before the title
    // space. The check below pulls back a title that would run past the space's end.
    auto textX = drawTitleTextOnLeft ? titleSpaceX
                                     : juce::jmax (titleSpaceX, (w - textW) / 2);

    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (hasIcon)
    {
        // The opacity dims only the icon, because the setColour below replaces it before the text
        // is drawn.
        g.setOpacity (isActive ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH,
                           juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    // A text colour set on the window or on this look-and-feel wins over the scheme's default text
    // colour.
    if (window.isColourSpecified (juce::DocumentWindow::textColourId) || isColourSpecified (juce::DocumentWindow::textColourId))
        g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    else
        g.setColour (currentColourScheme.getUIColour (ColourScheme::UIColour::defaultText));

    // The last argument lets a name too long for textW end in an ellipsis.
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

juce::Button* MoravenLookAndFeel_V1::createDocumentWindowButton (int buttonType)
{
    juce::Path shape;
    // This is the line width as a share of the unit square the shapes are drawn in.
    const auto crossThickness = 0.15f;

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, crossThickness);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, crossThickness);
        // The close button shows the same cross in both states.
        return new MoravenLookAndFeel_V1_DocumentWindowButton ("close", juce::Colour (0xff9a131d), shape, shape);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, crossThickness);
        return new MoravenLookAndFeel_V1_DocumentWindowButton ("minimise", juce::Colour (0xffaa8811), shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, crossThickness);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, crossThickness);

        juce::Path fullScreenShape;
        // The toggled shape is an open corner and a square overlapping it on a grid from 0 to 145,
        // stroked 30 wide into a filled outline.
        fullScreenShape.startNewSubPath (45.0f, 100.0f);
        fullScreenShape.lineTo (0.0f, 100.0f);
        fullScreenShape.lineTo (0.0f, 0.0f);
        fullScreenShape.lineTo (100.0f, 0.0f);
        fullScreenShape.lineTo (100.0f, 45.0f);
        fullScreenShape.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        juce::PathStrokeType (30.0f).createStrokedPath (fullScreenShape, fullScreenShape);

        return new MoravenLookAndFeel_V1_DocumentWindowButton ("maximise", juce::Colour (0xff0a830a), shape, fullScreenShape);
    }

    // Any other button type gets no button.
    return nullptr;
}

void MoravenLookAndFeel_V1::positionDocumentWindowButtons (juce::DocumentWindow&,
                                                           int titleBarX, int titleBarY,
                                                           int titleBarW, int titleBarH,
                                                           juce::Button* minimiseButton,
                                                           juce::Button* maximiseButton,
                                                           juce::Button* closeButton,
                                                           bool positionTitleBarButtonsOnLeft)
{
    // The buttons end at the bottom of the title bar even when it starts below
    // the window's top border; a border deeper than the bar leaves them no
    // height, and a negative width would push them past the bar's end.
    const auto buttonH = juce::jmax (0, juce::jmin (titleBarH, titleBarH - titleBarY));
    // Width is 1.2 × height, truncated. A 26 px bar starting at y 4 gives buttons 22 high and 26
    // wide.
    const auto buttonW = (int) (buttonH * 1.2);
    const auto step = positionTitleBarButtonsOnLeft ? buttonW : -buttonW;

    // On the right, the first button sits one width in from the bar's end and each next one steps
    // left. For a bar at x 0, 300 wide, with 26 px buttons, close, maximise and minimise land at
    // 274, 248 and 222.
    auto x = positionTitleBarButtonsOnLeft ? titleBarX : titleBarX + titleBarW - buttonW;

    if (closeButton != nullptr)
    {
        closeButton->setBounds (x, titleBarY, buttonW, buttonH);
        x += step;
    }

    // After the swap, the order from the left is close, minimise, maximise.
    if (positionTitleBarButtonsOnLeft)
        std::swap (minimiseButton, maximiseButton);

    // A missing button takes no slot; the next button moves into its place.
    if (maximiseButton != nullptr)
    {
        maximiseButton->setBounds (x, titleBarY, buttonW, buttonH);
        x += step;
    }

    if (minimiseButton != nullptr)
        minimiseButton->setBounds (x, titleBarY, buttonW, buttonH);
}

} // namespace tavrelin
