/*
 * Paints progress bars, property-panel parts, call-out boxes, concertina headers and layout
 * resizer bars for MoravenLookAndFeel_V1. drawProgressBar picks the circular or linear painter
 * from the bar's proportions. Both painters take their colours from the bar and read the
 * millisecond counter, so an animated display moves on each repaint. The property painters share
 * one layout: getPropertyComponentContentPosition gives the editor's area, and the label is fitted
 * into the space to the left of it. The call-out box and resizer bar take their colours from
 * currentColourScheme.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

namespace tavrelin
{

//==============================================================================
void MoravenLookAndFeel_V1::drawProgressBar (juce::Graphics& g, juce::ProgressBar& progressBar,
                                             int width, int height, double progress, const juce::String& textToShow)
{
    // The shape follows the proportions, not the style the bar was given.
    if (width == height)
        drawCircularProgressBar (g, progressBar, textToShow);
    else
        drawLinearProgressBar (g, progressBar, width, height, progress, textToShow);
}

// Returning false tells the framework to paint what lies behind the bar, since the bar's rounded
// ends and translucent stripes leave parts of its area uncovered.
bool MoravenLookAndFeel_V1::isProgressBarOpaque (juce::ProgressBar&)
{
    return false;
}

// Draws a pill-shaped bar. The track is filled with the background colour. A value from 0 to 1
// then fills a share of the track from the left, and any other value shows diagonal stripes that
// scroll with the clock.
void MoravenLookAndFeel_V1::drawLinearProgressBar (juce::Graphics& g, juce::ProgressBar& progressBar,
                                                   int width, int height, double progress,
                                                   const juce::String& textToShow)
{
    // With false, the colour is looked up on the bar and then on the look and feel, not on the
    // bar's parent components.
    const auto background = progressBar.findColour (juce::ProgressBar::backgroundColourId, false);
    const auto foreground = progressBar.findColour (juce::ProgressBar::foregroundColourId, false);

    auto barBounds = progressBar.getLocalBounds().toFloat();
    // A corner size of half the height makes the ends fully round: a 20-pixel-high bar has corners
    // of radius 10.
    const auto cornerSize = (float) progressBar.getHeight() * 0.5f;

    g.setColour (background);
    g.fillRoundedRectangle (barBounds, cornerSize);

    if (progress >= 0.0 && progress <= 1.0)
    {
        juce::Path outline;
        outline.addRoundedRectangle (barBounds, cornerSize);
        // Clipping to the track's outline keeps the fill inside the rounded track even when the
        // fill is narrower than its corners, as it is near the start.
        g.reduceClipRegion (outline);

        // The fill's width scales with progress from the left edge: 0.25 on a 200-pixel bar gives
        // a 50-pixel fill.
        barBounds.setWidth (barBounds.getWidth() * (float) progress);
        g.setColour (foreground);
        g.fillRoundedRectangle (barBounds, cornerSize);
    }
    else if (width > 0 && height > 0) // an empty area's stripe width of 0 would divide by zero
    {
        // Out of range asks for the indeterminate display: moving stripes.
        g.setColour (background);

        // The stripe pattern repeats every two heights, and dividing the counter by 15 shifts it
        // one pixel about every 15 ms. For a bar 20 high the period is 40, so the phase runs from
        // 0 to 39 and then wraps.
        const auto stripeWidth = height * 2;
        const auto position = (int) (juce::Time::getMillisecondCounter() / 15) % stripeWidth;

        juce::Path stripes;

        // Each quadrilateral leans left by half a period. Starting at minus the phase and running
        // one period past the width covers the whole bar at every phase.
        for (auto x = (float) -position; x < (float) (width + stripeWidth); x += (float) stripeWidth)
            stripes.addQuadrilateral (x, 0.0f,
                                      x + (float) stripeWidth * 0.5f, 0.0f,
                                      x, (float) height,
                                      x - (float) stripeWidth * 0.5f, (float) height);

        // The stripes take their fill from a foreground-coloured rounded bar rendered into an
        // image. Used as a tiled fill at 0.85 opacity, this gives the stripes the bar's rounded
        // outline.
        juce::Image fill (juce::Image::ARGB, width, height, true);

        {
            juce::Graphics g2 (fill);
            g2.setColour (foreground);
            g2.fillRoundedRectangle (barBounds, cornerSize);
        }

        g.setTiledImageFill (fill, 0, 0, 0.85f);
        g.fillPath (stripes);
    }

    if (textToShow.isNotEmpty())
    {
        // The text can lie over either the filled part or the empty part of the bar, so its colour
        // is chosen to contrast with both colours. The font is 0.6 of the bar's height.
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.6f);

        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

// Draws a spinner: a full background ring and a foreground arc. The arc's start, length and turn
// all follow a 3.6-second cycle of the clock, at one degree per 10 ms.
void MoravenLookAndFeel_V1::drawCircularProgressBar (juce::Graphics& g, juce::ProgressBar& progressBar,
                                                     const juce::String& progressText)
{
    const auto background = progressBar.findColour (juce::ProgressBar::backgroundColourId, false);
    const auto foreground = progressBar.findColour (juce::ProgressBar::foregroundColourId, false);

    // The 2-pixel inset keeps the 4-pixel stroke, which is centred on the ellipse, inside the
    // component.
    const auto barBounds = progressBar.getLocalBounds().reduced (2, 2).toFloat();

    // The ring is placed by the clock, never by the progress value.
    const auto rotationInDegrees = (float) ((juce::Time::getMillisecondCounter() / 10) % 360);
    const auto normalisedRotation = rotationInDegrees / 360.0f;

    constexpr float rotationOffset = 22.5f;
    constexpr float maxRotation = 315.0f;

    auto startInDegrees = rotationInDegrees;
    auto endInDegrees = startInDegrees + rotationOffset;

    // In the first quarter of the cycle the arc stays 22.5 degrees long. In the second quarter it
    // grows: at 0.375, rescaledRotation is 0.5, so the end lies 22.5 + 157.5 degrees past the
    // start.
    if (normalisedRotation >= 0.25f && normalisedRotation < 0.5f)
    {
        const auto rescaledRotation = (normalisedRotation * 4.0f) - 1.0f;
        endInDegrees = startInDegrees + rotationOffset + (maxRotation * rescaledRotation);
    }
    else if (normalisedRotation >= 0.5f && normalisedRotation <= 1.0f)
    {
        // In the second half, the end holds its full reach of 337.5 degrees past the rotation
        // while the start catches up. At 0.75, rescaledRotation is 0.5, so the arc is 180 degrees
        // long. At 1.0 the arc is back to 22.5 degrees, matching the start of the next cycle.
        endInDegrees = startInDegrees + rotationOffset + maxRotation;
        const auto rescaledRotation = 1.0f - ((normalisedRotation * 2.0f) - 1.0f);
        startInDegrees = endInDegrees - rotationOffset - (maxRotation * rescaledRotation);
    }

    g.setColour (background);
    juce::Path track;
    track.addCentredArc (barBounds.getCentreX(), barBounds.getCentreY(),
                         barBounds.getWidth() * 0.5f, barBounds.getHeight() * 0.5f,
                         0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.strokePath (track, juce::PathStrokeType (4.0f));

    g.setColour (foreground);
    juce::Path arc;
    arc.addCentredArc (barBounds.getCentreX(), barBounds.getCentreY(),
                       barBounds.getWidth() * 0.5f, barBounds.getHeight() * 0.5f,
                       0.0f,
                       juce::degreesToRadians (startInDegrees),
                       juce::degreesToRadians (endInDegrees),
                       true);

    // An extra turn about the centre, reaching 405 degrees over one cycle, is added on top of the
    // start angle.
    arc.applyTransform (juce::AffineTransform::rotation (normalisedRotation * juce::MathConstants<float>::pi * 2.25f,
                                                         barBounds.getCentreX(), barBounds.getCentreY()));
    g.strokePath (arc, juce::PathStrokeType (4.0f));

    if (progressText.isNotEmpty())
    {
        // The text colour is the bar's TextButton off-state text colour, looked up without
        // parents.
        g.setColour (progressBar.findColour (juce::TextButton::textColourOffId, false));
        g.setFont (juce::Font (12.0f, juce::Font::italic));
        g.drawText (progressText, barBounds, juce::Justification::centred, false);
    }
}

//==============================================================================
void MoravenLookAndFeel_V1::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name,
                                                            bool isOpen, int width, int height)
{
    // The plus/minus box is three quarters of the row height and is centred, with the same indent
    // on both axes.
    const auto buttonSize = (float) height * 0.75f;
    const auto buttonIndent = ((float) height - buttonSize) * 0.5f;

    drawTreeviewPlusMinusBox (g, { buttonIndent, buttonIndent, buttonSize, buttonSize },
                              findColour (juce::ResizableWindow::backgroundColourId), isOpen, false);

    // For a 20-pixel row, the box is 15 pixels with an indent of 2.5, so the name starts at (int)
    // (5 + 15 + 2) = 22.
    const auto textX = (int) (buttonIndent * 2.0f + buttonSize + 2.0f);

    g.setColour (findColour (juce::PropertyComponent::labelTextColourId));
    g.setFont (juce::Font ((float) height * 0.7f, juce::Font::bold));
    g.drawText (name, textX, 0, width - textX - 4, height, juce::Justification::centredLeft, true);
}

void MoravenLookAndFeel_V1::drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                                             juce::PropertyComponent& component)
{
    g.setColour (component.findColour (juce::PropertyComponent::backgroundColourId, false));
    // Stopping at height - 1 leaves the bottom pixel row unpainted, which puts a one-pixel gap
    // between stacked properties.
    g.fillRect (0, 0, width, height - 1);
}

void MoravenLookAndFeel_V1::drawPropertyComponentLabel (juce::Graphics& g, int /*width*/, int height,
                                                        juce::PropertyComponent& component)
{
    // The indent is 10 pixels, or a tenth of the width for components narrower than 100.
    const auto indent = juce::jmin (10, component.getWidth() / 10);

    g.setColour (component.findColour (juce::PropertyComponent::labelTextColourId, false)
                     .withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));

    // The font follows the row height up to 24 pixels, so taller rows keep a 15.6-point font.
    g.setFont ((float) juce::jmin (height, 24) * 0.65f);

    const auto content = getPropertyComponentContentPosition (component);

    // The name fills the space to the left of the content area, less 5 pixels, and may wrap onto
    // two lines.
    g.drawFittedText (component.getName(),
                      indent, content.getY(), content.getX() - 5, content.getHeight(),
                      juce::Justification::centredLeft, 2);
}

juce::Rectangle<int> MoravenLookAndFeel_V1::getPropertyComponentContentPosition (juce::PropertyComponent& component)
{
    // The label column takes half the width, capped at 200. A 300-wide component gets content that
    // starts at x = 150 and is 150 wide. The content stops one pixel short of the bottom, matching
    // the gap the background leaves.
    const auto textWidth = juce::jmin (200, component.getWidth() / 2);
    return { textWidth, 0, component.getWidth() - textWidth, component.getHeight() - 1 };
}

//==============================================================================
void MoravenLookAndFeel_V1::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                      const juce::Path& path, juce::Image& cachedImage)
{
    // The shadow is costly to blur, so the box keeps it between paints.
    if (cachedImage.isNull())
    {
        // The shadow is rendered once at the box's size and is reused for as long as the caller
        // keeps the image.
        cachedImage = { juce::Image::ARGB, box.getWidth(), box.getHeight(), true };
        juce::Graphics g2 (cachedImage);

        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 8, { 0, 2 }).drawForPath (g2, path);
    }

    // Drawing an ARGB image applies the graphics opacity, so opaque black keeps the shadow at its
    // own alpha.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    g.setColour (currentColourScheme.getUIColour (ColourScheme::UIColour::widgetBackground).withAlpha (0.8f));
    g.fillPath (path);

    g.setColour (currentColourScheme.getUIColour (ColourScheme::UIColour::outline).withAlpha (0.8f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

//==============================================================================
void MoravenLookAndFeel_V1::drawConcertinaPanelHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                       bool isMouseOver, bool /*isMouseDown*/,
                                                       juce::ConcertinaPanel& concertina, juce::Component& panel)
{
    const auto bounds = area.toFloat().reduced (0.5f);
    constexpr float cornerSize = 4.0f;
    // Only the first panel gets rounded top corners; the panels are compared by address.
    const auto isTopPanel = (concertina.getPanel (0) == &panel);

    juce::Path p;
    p.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                           cornerSize, cornerSize, isTopPanel, isTopPanel, false, false);

    // The gradient runs from a translucent white at the top, brighter while hovered, to a faint
    // dark grey at the bottom.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (isMouseOver ? 0.4f : 0.2f),
                                                       (float) area.getY(),
                                                       juce::Colours::darkgrey.withAlpha (0.1f),
                                                       (float) area.getBottom()));
    g.fillPath (p);
}

//==============================================================================
void MoravenLookAndFeel_V1::drawStretchableLayoutResizerBar (juce::Graphics& g, int /*w*/, int /*h*/,
                                                             bool /*isVerticalBar*/,
                                                             bool isMouseOver, bool isMouseDragging)
{
    // Nothing is drawn while the bar is idle, so it shows only while hovered or dragged.
    if (isMouseOver || isMouseDragging)
        g.fillAll (currentColourScheme.getUIColour (ColourScheme::UIColour::defaultFill).withAlpha (0.5f));
}

} // namespace tavrelin
