/*
 * Paints rotary and linear sliders, their range pointers, increment buttons and text boxes. A
 * rotary knob draws a blurred body shadow and knobImage. Knobs with a radius above 12 pixels then
 * get a value ring, a shadowed arrow pointer and a centre cap; smaller knobs get a stroked ring
 * with a line. Linear sliders stroke a background track and a value track, then draw a shadowed
 * square thumb or drawPointer triangles, depending on the style. Both painters replace non-finite
 * positions before building any path, and every shadow goes through drawPathShadow.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "editor/lookandfeel/PathShadow.h"

#include <cmath>

namespace tavrelin
{

namespace
{
// Each value puts the alpha byte first: kShadowBlack is a mostly opaque black, and
// kDisabledRingGrey is a half-transparent grey.
const juce::Colour kShadowBlack { 0xe6000000 };
const juce::Colour kPointerShadow { 0xff000000 };
const juce::Colour kDisabledRingGrey { 0x80808080 };
const juce::Colour kDisabledSmallKnobGrey { 0xff808080 };
const juce::Colour kThumbOutline { 0xff555555 };
const juce::Colour kThumbCentreLine { 0xff000000 };

// A slider is hot when it is enabled and hovered or dragged. Hot colours are drawn fully opaque,
// and the others at 0.9 alpha.
bool isHot (juce::Slider& slider)
{
    return slider.isEnabled() && slider.isMouseOverOrDragging();
}

juce::Colour withHotAlpha (juce::Colour colour, bool hot)
{
    return colour.withAlpha (hot ? 1.0f : 0.9f);
}

// Every other style, including LinearBarVertical, counts as vertical when choosing which axis
// positions run along.
bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal
        || style == juce::Slider::LinearBar
        || style == juce::Slider::TwoValueHorizontal
        || style == juce::Slider::ThreeValueHorizontal;
}
} // namespace

void MoravenLookAndFeel_V1::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                              juce::Slider& slider)
{
    // A slider whose value is not a number would put NaN coordinates into the
    // paths below, which the rasteriser turns into undefined integer casts.
    if (! std::isfinite (sliderPos))
        sliderPos = 0.0f;

    // The radius is half the shorter side less 2 pixels: a 60 by 80 slider gets a radius of 28.
    const auto radius = (float) juce::jmin (width / 2, height / 2) - 2.0f;
    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;
    const auto rx = centreX - radius;
    const auto ry = centreY - radius;
    const auto rw = radius * 2.0f;
    // sliderPos is the value's proportion from 0 to 1, so 0.5 lands midway between the start and
    // end angles.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto enabled = slider.isEnabled();
    const auto hot = isHot (slider);

    // The inset is taken from the width alone and applied on all sides. A width of 60 gives about
    // 5.3 pixels.
    const auto inset = 0.089f * (float) width;
    const juce::Rectangle<float> knobSquare ((float) x + inset, (float) y + inset,
                                             (float) width - 2.0f * inset, (float) height - 2.0f * inset);

    juce::Path body;
    body.addEllipse (knobSquare);
    // The shadow leaves the graphics colour at its own colour, and the picture
    // is meant to be composited at that colour's opacity.
    drawPathShadow (g, body, juce::DropShadow (kShadowBlack, 1, {}));

    // The image is drawn only once it is valid, stretched over the same square as the shadowed
    // body.
    if (knobImage.isValid())
        g.drawImage (knobImage, knobSquare, juce::RectanglePlacement::stretchToFit, false);

    // Too small an area to hold a knob: the marks below would have a negative size.
    if (radius <= 0.0f)
        return;

    // Only knobs larger than 12 pixels get the ring, the arrow and the cap; smaller ones fall
    // through to the marker below.
    if (radius > 12.0f)
    {
        g.setColour (enabled ? withHotAlpha (slider.findColour (juce::Slider::rotarySliderFillColourId), hot)
                             : kDisabledRingGrey);
        juce::Path ring;
        // The segment runs from the start angle to the value angle, with a hole 0.9 of its size,
        // so it draws as a thin band.
        ring.addPieSegment (rx, ry, rw, rw, rotaryStartAngle, angle, 0.9f);
        g.fillPath (ring);

        juce::Path pointer;
        const auto w = (float) width;
        // The arrow is built along the negative x axis, from 0.2 to 0.99 radius. Rotating by the
        // angle plus about a quarter turn points it up at angle 0 and toward the value otherwise,
        // and the translation then moves it to the knob's centre.
        pointer.addArrow ({ 0.2f * radius, 0.0f, -(radius * 0.9f * 1.1f), 0.0f },
                          0.05f * w, 0.06f * w, 0.06f * w);
        // For radius 28 and width 60, the hub radius is 5.6 + 9.6 = 15.2.
        const auto hubRadius = 0.2f * radius + 0.16f * w;
        pointer.addEllipse (-hubRadius, -hubRadius, 2.0f * hubRadius, 2.0f * hubRadius);
        pointer.applyTransform (juce::AffineTransform::rotation (angle + 1.5708f).translated (centreX, centreY));

        if (enabled)
        {
            // Only an enabled pointer casts the radius-20 shadow. The shadow is drawn before the
            // fill, so it lies underneath.
            drawPathShadow (g, pointer, juce::DropShadow (kPointerShadow, 20, {}));
            g.setColour (withHotAlpha (slider.findColour (juce::Slider::thumbColourId), hot));
        }
        else
        {
            g.setColour (kDisabledRingGrey);
        }
        g.fillPath (pointer);

        // The cap is 0.23 of the width and is drawn last, over the middle of the pointer.
        const auto capRadius = 0.23f * w;
        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        g.fillEllipse (centreX - capRadius, centreY - capRadius, 2.0f * capRadius, 2.0f * capRadius);
        return;
    }

    // A small knob gets a circle of 0.8 rw stroked to 0.1 rw and a line from the centre to the
    // rim. createStrokedPath writes the ring's outline back into marker before the line is added.
    // The line starts pointing up, and the rotation turns it to the value angle.
    g.setColour (enabled ? withHotAlpha (slider.findColour (juce::Slider::rotarySliderFillColourId), hot)
                         : kDisabledSmallKnobGrey);
    juce::Path marker;
    marker.addEllipse (-0.4f * rw, -0.4f * rw, 0.8f * rw, 0.8f * rw);
    juce::PathStrokeType (0.1f * rw).createStrokedPath (marker, marker);
    marker.addLineSegment ({ 0.0f, 0.0f, 0.0f, -radius }, 0.2f * rw);
    g.fillPath (marker, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}

void MoravenLookAndFeel_V1::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto horizontal = isHorizontalStyle (style);

    // NaN positions (a value that is not a number) would reach the paths and
    // the rasteriser; they are drawn at the start of the track instead.
    const auto trackStart = horizontal ? (float) x : (float) (y + height);
    if (! std::isfinite (sliderPos))    sliderPos = trackStart;
    if (! std::isfinite (minSliderPos)) minSliderPos = trackStart;
    if (! std::isfinite (maxSliderPos)) maxSliderPos = trackStart;

    // Bar styles only fill a rectangle from the start edge to the position and return, with no
    // track or thumb.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRect (style == juce::Slider::LinearBar
                        ? juce::Rectangle<float> ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f)
                        : juce::Rectangle<float> ((float) x + 0.5f, sliderPos, (float) width - 1.0f, (float) y + ((float) height - sliderPos)));
        return;
    }

    const auto isTwoVal = style == juce::Slider::TwoValueVertical || style == juce::Slider::TwoValueHorizontal;
    const auto isThreeVal = style == juce::Slider::ThreeValueVertical || style == juce::Slider::ThreeValueHorizontal;

    // The track is a quarter of the cross-axis size, at most 6: a 16-high horizontal slider gets a
    // track 4 thick.
    const auto trackWidth = juce::jmin (6.0f, horizontal ? (float) height * 0.25f : (float) width * 0.25f);

    // The track runs along the centre line, left to right when horizontal and bottom to top when
    // vertical.
    const juce::Point<float> startPoint (horizontal ? (float) x : (float) x + (float) width * 0.5f,
                                         horizontal ? (float) y + (float) height * 0.5f : (float) (height + y));
    const juce::Point<float> endPoint (horizontal ? (float) (width + x) : startPoint.x,
                                       horizontal ? startPoint.y : (float) y);
    const juce::PathStrokeType trackStroke (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path backgroundTrack;
    backgroundTrack.startNewSubPath (startPoint);
    backgroundTrack.lineTo (endPoint);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (backgroundTrack, trackStroke);

    juce::Point<float> minPoint, maxPoint, thumbPoint;

    // Range styles start the value track at the min position. Three-value styles end it at the
    // thumb, and two-value styles end it at the max position.
    if (isTwoVal || isThreeVal)
    {
        minPoint = { horizontal ? minSliderPos : (float) width * 0.5f,
                     horizontal ? (float) height * 0.5f : minSliderPos };

        if (isThreeVal)
            thumbPoint = { horizontal ? sliderPos : (float) width * 0.5f,
                           horizontal ? (float) height * 0.5f : sliderPos };

        maxPoint = { horizontal ? maxSliderPos : (float) width * 0.5f,
                     horizontal ? (float) height * 0.5f : maxSliderPos };
    }
    else
    {
        // A single-value track starts at the track's start, the left or bottom end, and ends at
        // the value.
        minPoint = startPoint;
        maxPoint = { horizontal ? sliderPos : (float) x + (float) width * 0.5f,
                     horizontal ? (float) y + (float) height * 0.5f : sliderPos };
    }

    juce::Path valueTrack;
    valueTrack.startNewSubPath (minPoint);
    valueTrack.lineTo (isThreeVal ? thumbPoint : maxPoint);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (valueTrack, trackStroke);

    if (! isTwoVal)
    {
        // The value from getSliderThumbRadius is used as the side of the square thumb: a 20-high
        // horizontal slider gets a 10-pixel square.
        const auto side = (float) getSliderThumbRadius (slider);
        const auto centre = isThreeVal ? thumbPoint : maxPoint;

        juce::Path thumb;
        thumb.addRoundedRectangle (centre.x - side * 0.5f, centre.y - side * 0.5f, side, side, 0.9f, 0.9f,
                                   true, true, true, true);

        // The shadow, radius 5 and offset one pixel right and down, goes under the fill and the
        // outline. A 2-pixel line then crosses the thumb's middle, across the track.
        drawPathShadow (g, thumb, juce::DropShadow (kShadowBlack, 5, { 1, 1 }));
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillPath (thumb);
        g.setColour (kThumbOutline);
        g.strokePath (thumb, juce::PathStrokeType (1.0f));
        g.setColour (kThumbCentreLine);
        g.fillRect (horizontal ? juce::Rectangle<float> (centre.x - 1.0f, centre.y - side * 0.5f, 2.0f, side)
                               : juce::Rectangle<float> (centre.x - side * 0.5f, centre.y - 1.0f, side, 2.0f));
    }

    if (isTwoVal || isThreeVal)
    {
        // sr is the smaller of the track width and 40% of the cross size, and it shifts the min
        // pointer along the track.
        const auto sr = juce::jmin (trackWidth, (horizontal ? (float) height : (float) width) * 0.4f);
        const auto pointerColour = slider.findColour (juce::Slider::thumbColourId);

        if (horizontal)
        {
            // The direction counts quarter turns clockwise. The min pointer sits above the track
            // pointing down (two turns), and the max pointer sits below it pointing up (four
            // turns, the shape as built). jmax and jmin stop the pointers at y = 0 and at the
            // bottom edge.
            drawPointer (g, minSliderPos - sr,
                         juce::jmax (0.0f, (float) y + (float) height * 0.5f - trackWidth * 2.0f),
                         trackWidth * 2.0f, pointerColour, 2);
            drawPointer (g, maxSliderPos - trackWidth,
                         juce::jmin ((float) (y + height) - trackWidth * 2.0f, (float) y + (float) height * 0.5f),
                         trackWidth * 2.0f, pointerColour, 4);
        }
        else
        {
            // On vertical sliders, the min pointer sits left of the track pointing right (one
            // turn), and the max pointer sits right of it pointing left (three turns).
            drawPointer (g, juce::jmax (0.0f, (float) x + (float) width * 0.5f - trackWidth * 2.0f),
                         minSliderPos - trackWidth,
                         trackWidth * 2.0f, pointerColour, 1);
            drawPointer (g, juce::jmin ((float) (x + width) - trackWidth * 2.0f, (float) x + (float) width * 0.5f),
                         maxSliderPos - sr,
                         trackWidth * 2.0f, pointerColour, 3);
        }
    }
}

// Builds a pentagon in a square of side diameter, with its point at the top middle and straight
// sides from 60% down. It is then turned about the square's centre by direction quarter turns.
void MoravenLookAndFeel_V1::drawPointer (juce::Graphics& g, float x, float y, float diameter,
                                         const juce::Colour& colour, int direction)
{
    juce::Path p;
    p.startNewSubPath (x + diameter * 0.5f, y);
    p.lineTo (x + diameter, y + diameter * 0.6f);
    p.lineTo (x + diameter, y + diameter);
    p.lineTo (x, y + diameter);
    p.lineTo (x, y + diameter * 0.6f);
    p.closeSubPath();

    p.applyTransform (juce::AffineTransform::rotation ((float) direction * juce::MathConstants<float>::halfPi,
                                                       x + diameter * 0.5f, y + diameter * 0.5f));
    g.setColour (colour);
    g.fillPath (p);
}

// Half the cross-axis size, capped at 14, then truncated: a 27-high horizontal slider gives 13.
int MoravenLookAndFeel_V1::getSliderThumbRadius (juce::Slider& slider)
{
    return juce::jmin (14, isHorizontalStyle (slider.getSliderStyle()) ? (int) ((float) slider.getHeight() * 0.5f)
                                                                       : (int) ((float) slider.getWidth() * 0.5f));
}

// The increment button shows U+00BB and the decrement button shows U+00AB.
juce::Button* MoravenLookAndFeel_V1::createSliderButton (juce::Slider&, bool isIncrement)
{
    auto* button = new juce::TextButton (juce::String::charToString (isIncrement ? (juce::juce_wchar) 0xbb
                                                                                 : (juce::juce_wchar) 0xab),
                                         {});
    // The button is set to paint with this look and feel, using the colour-scheme colours set
    // below.
    button->setLookAndFeel (this);
    button->setColour (juce::TextButton::buttonColourId,
                       currentColourScheme.getUIColour (ColourScheme::UIColour::menuBackground));
    button->setColour (juce::TextButton::textColourOffId,
                       currentColourScheme.getUIColour (ColourScheme::UIColour::highlightedFill));
    return button;
}

juce::Label* MoravenLookAndFeel_V1::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);

    const auto style = slider.getSliderStyle();
    // Bar-style sliders get dark text only under the panel colour scheme; in every other case the
    // base text box is left as it is.
    if (currentColourScheme == getPanelColourScheme()
        && (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical))
        label->setColour (juce::Label::textColourId, juce::Colours::black.withAlpha (0.7f));

    return label;
}

} // namespace tavrelin
