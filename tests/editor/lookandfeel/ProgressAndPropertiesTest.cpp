/*
 * Compares the system's look-and-feel with the framework's LookAndFeel_V4, which LookAndFeelPair
 * gives the same scheme colours, on progress bars, property panels, call-out boxes, concertina
 * headers and resizer bars. Most tests render one drawing call through both look-and-feels and
 * expect no differing pixel. They then check a few pixels or a second render of ours, to show the
 * drawing is not blank and reacts to its inputs. Animated progress bars go through renderInOneStep
 * so both renders see the same clock step; components whose colours a drawing reads get the
 * look-and-feel set before drawing and cleared after.
 */
#include "tests/editor/lookandfeel/LookAndFeelRig.h"

namespace tavrelin::test
{
namespace
{

// A progress bar coloured by the look-and-feel under test; the value and
// the text are handed to the drawing directly.
struct ProgressBarRig
{
    // bar holds a reference to value, which is declared above it and so exists first; the tests
    // hand the progress to drawProgressBar directly rather than through value.
    ProgressBarRig (juce::LookAndFeel& lf, int width, int height) : bar (value)
    {
        bar.setLookAndFeel (&lf);
        bar.setSize (width, height);
    }

    // Clears the bar's look-and-feel so the bar is not left pointing at it once the rig goes.
    ~ProgressBarRig() { bar.setLookAndFeel (nullptr); }

    // The painter captures this rig and lf by reference, so it must run while both still exist;
    // progress and text are copied into it.
    Painter draw (juce::LookAndFeel& lf, double progress, juce::String text = {})
    {
        return [this, &lf, progress, text] (juce::Graphics& g)
        {
            lf.drawProgressBar (g, bar, bar.getWidth(), bar.getHeight(), progress, text);
        };
    }

    double value = 0.0;
    juce::ProgressBar bar;
};

TEST (LookAndFeelProgressBar, SquareBarDrawsTheFrameworksRingWhateverTheValue)
{
    LookAndFeelPair pair;
    ProgressBarRig ours (pair.ours, 40, 40), framework (pair.framework, 40, 40);

    // -1 lies outside the 0 to 1 range, yet the square bar must still match the framework for it
    // as for the in-range values.
    for (const auto progress : { 0.0, 0.5, 1.0, -1.0 })
    {
        for (const juce::String text : { "", "50%" })
        {
            SCOPED_TRACE (juce::String (progress) + " '" + text + "'");
            // A divisor of 10 keeps both renders within one 10-millisecond step of the clock that
            // places the ring's arc.
            const auto [a, b] = renderInOneStep (10, 40, 40, ours.draw (pair.ours, progress, text),
                                                 framework.draw (pair.framework, progress, text));
            EXPECT_EQ (countDifferingPixels (a, b), 0);

            // A ring: the track shows, the middle stays empty.
            EXPECT_FALSE (isBlank (a));
            if (text.isEmpty())
            {
                // Without text, the centre pixel (20, 20) of the 40-pixel square must be fully
                // transparent; with text, something may cover it, so it is not checked.
                EXPECT_EQ (a.getPixelAt (20, 20).getAlpha(), 0);
            }
        }
    }

    // The value plays no part: the clock places the arc.
    const auto [atZero, atOne] = renderInOneStep (10, 40, 40, ours.draw (pair.ours, 0.0), ours.draw (pair.ours, 1.0));
    EXPECT_EQ (countDifferingPixels (atZero, atOne), 0);

    const auto [withText, withoutText] = renderInOneStep (10, 40, 40, ours.draw (pair.ours, 0.5, "50%"),
                                                          ours.draw (pair.ours, 0.5));
    // The same value with and without text must differ, which shows the text is drawn.
    EXPECT_GT (countDifferingPixels (withText, withoutText), 0);
}

TEST (LookAndFeelProgressBar, TinySquareBarHasARingOfNoSize)
{
    LookAndFeelPair pair;

    // Each size needs its own rigs because the bar's size is set in the constructor; the 8 by 8
    // image is larger than either bar.
    for (const int size : { 0, 4 })
    {
        ProgressBarRig ours (pair.ours, size, size), framework (pair.framework, size, size);
        const auto [a, b] = renderInOneStep (10, 8, 8, ours.draw (pair.ours, 0.5, "x"),
                                             framework.draw (pair.framework, 0.5, "x"));
        EXPECT_EQ (countDifferingPixels (a, b), 0) << size;
    }
}

TEST (LookAndFeelProgressBar, OtherBarsFillTheirShareOfTheWidth)
{
    LookAndFeelPair pair;
    // At 41 pixels wide, the columns x = 10 and x = 30 fall on either side of the middle that a
    // value of 0.5 fills up to.
    ProgressBarRig ours (pair.ours, 41, 40), framework (pair.framework, 41, 40);

    // Both colours pass through stored so they compare equal to pixels that the fill covers
    // completely.
    const auto background = stored (ours.bar.findColour (juce::ProgressBar::backgroundColourId));
    const auto foreground = stored (ours.bar.findColour (juce::ProgressBar::foregroundColourId));

    struct Case { double progress; juce::Colour atQuarter, atThreeQuarters; };
    // Each case gives the colours expected at the quarter and three-quarter columns: nothing is
    // filled at 0, only the left half at 0.5, and everything at 1.
    for (const auto& c : { Case { 0.0, background, background },
                           Case { 0.5, foreground, background },
                           Case { 1.0, foreground, foreground } })
    {
        for (const juce::String text : { "", "Loading" })
        {
            SCOPED_TRACE (juce::String (c.progress) + " '" + text + "'");
            const auto a = render (41, 40, ours.draw (pair.ours, c.progress, text));
            const auto b = render (41, 40, framework.draw (pair.framework, c.progress, text));
            EXPECT_EQ (countDifferingPixels (a, b), 0);

            // Rows away from the text line.
            EXPECT_EQ (a.getPixelAt (10, 3), c.atQuarter);
            EXPECT_EQ (a.getPixelAt (30, 3), c.atThreeQuarters);
        }
    }

    const auto withText = render (41, 40, ours.draw (pair.ours, 0.5, "Loading"));
    const auto withoutText = render (41, 40, ours.draw (pair.ours, 0.5));
    EXPECT_GT (countDifferingPixels (withText, withoutText), 0);
}

TEST (LookAndFeelProgressBar, ValuesOutsideTheRangeShowTheFrameworksStripes)
{
    LookAndFeelPair pair;
    ProgressBarRig ours (pair.ours, 200, 20), framework (pair.framework, 200, 20);

    // -1 lies below the range and 1.5 above it; a divisor of 15 holds both striped renders within
    // one 15-millisecond step.
    for (const auto progress : { -1.0, 1.5 })
    {
        SCOPED_TRACE (progress);
        const auto [a, b] = renderInOneStep (15, 200, 20, ours.draw (pair.ours, progress),
                                             framework.draw (pair.framework, progress));
        EXPECT_EQ (countDifferingPixels (a, b), 0);

        // The determinate bar at 0 must differ from the striped one, so the stripes are not simply
        // absent.
        const auto determinate = render (200, 20, ours.draw (pair.ours, 0.0));
        EXPECT_GT (countDifferingPixels (a, determinate), 0);
    }
}

TEST (LookAndFeelProgressBar, FlatIndeterminateBarDrawsNothingInsteadOfDividingByZero)
{
    // A stripe is twice the bar's height wide: for a bar of no height the
    // framework's drawing takes a remainder by zero and loops for ever.
    LookAndFeelPair pair;

    for (const auto size : { juce::Point<int> (30, 0), juce::Point<int> (0, 30) })
    {
        // One dimension is 0 in each case; only ours is drawn, into a 30 by 30 image that must
        // stay blank.
        ProgressBarRig ours (pair.ours, size.x, size.y);
        const auto image = render (30, 30, [&] (juce::Graphics& g)
        {
            pair.ours.drawProgressBar (g, ours.bar, size.x, size.y, -1.0, {});
        });
        EXPECT_TRUE (isBlank (image)) << size.toString();
    }
}

TEST (LookAndFeelProgressBar, IsNeverOpaque)
{
    LookAndFeelPair pair;
    ProgressBarRig ours (pair.ours, 100, 20);
    EXPECT_FALSE (pair.ours.isProgressBarOpaque (ours.bar));
}

struct NamedProperty : juce::PropertyComponent
{
    // A property row named "Reverb size", 25 pixels high; refresh must be overridden and does
    // nothing here.
    NamedProperty() : juce::PropertyComponent ("Reverb size", 25) {}
    void refresh() override {}
};

TEST (LookAndFeelPropertyPanel, SectionHeadersAndRowsDrawAsTheFramework)
{
    LookAndFeelPair pair;

    // The header is compared with the framework in both states; afterwards ours must draw the open
    // and closed states differently.
    for (const bool open : { true, false })
    {
        SCOPED_TRACE (open ? "open" : "closed");
        const auto a = render (300, 22, [&] (juce::Graphics& g)
        {
            pair.ours.drawPropertyPanelSectionHeader (g, "Room", open, 300, 22);
        });
        const auto b = render (300, 22, [&] (juce::Graphics& g)
        {
            pair.framework.drawPropertyPanelSectionHeader (g, "Room", open, 300, 22);
        });
        EXPECT_EQ (countDifferingPixels (a, b), 0);
    }

    const auto open = render (300, 22, [&] (juce::Graphics& g)
    {
        pair.ours.drawPropertyPanelSectionHeader (g, "Room", true, 300, 22);
    });
    const auto closed = render (300, 22, [&] (juce::Graphics& g)
    {
        pair.ours.drawPropertyPanelSectionHeader (g, "Room", false, 300, 22);
    });
    EXPECT_GT (countDifferingPixels (open, closed), 0);

    NamedProperty property;
    property.setSize (300, 25);

    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        property.setEnabled (enabled);

        auto row = [&] (juce::LookAndFeel& lf)
        {
            // The look-and-feel is set on the property before drawing, so colours looked up
            // through the component come from that look-and-feel's scheme. It is cleared
            // afterwards.
            property.setLookAndFeel (&lf);
            auto image = render (300, 25, [&] (juce::Graphics& g)
            {
                lf.drawPropertyComponentBackground (g, 300, 25, property);
                lf.drawPropertyComponentLabel (g, 300, 25, property);
            });
            property.setLookAndFeel (nullptr);
            return image;
        };

        EXPECT_EQ (countDifferingPixels (row (pair.ours), row (pair.framework)), 0);
    }

    // The label takes half the width, at most 200 pixels; the last row is
    // left for the line between properties.
    EXPECT_EQ (pair.ours.getPropertyComponentContentPosition (property), juce::Rectangle<int> (150, 0, 150, 24));
    // At 300 by 25, half the width is 150, under the cap, and the height drops to 24. At 501 by
    // 30, half is 250, capped to 200, which leaves 301 wide and 29 high.
    property.setSize (501, 30);
    EXPECT_EQ (pair.ours.getPropertyComponentContentPosition (property), juce::Rectangle<int> (200, 0, 301, 29));
}

TEST (LookAndFeelCallOutBox, DrawsTheFrameworksShadowFillAndOutlineInTheSchemeColours)
{
    LookAndFeelPair pair;

    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (120, 60);
    // The box points at the 20 by 20 area at (180, 40) inside a 400 by 300 parent; shape is the
    // box's bounds inset by 10, with corners of radius 5.
    juce::CallOutBox box (content, { 180, 40, 20, 20 }, &parent);

    juce::Path shape;
    shape.addRoundedRectangle (juce::Rectangle<float> (10.0f, 10.0f, (float) box.getWidth() - 20.0f,
                                                       (float) box.getHeight() - 20.0f), 5.0f);

    // Each look-and-feel keeps its own shadow image across both paints, so one look-and-feel's
    // cached shadow never feeds the other's.
    juce::Image ourShadow, frameworkShadow;

    // Twice: the first paint makes the shadow image, the second reuses it.
    for (int paint = 0; paint < 2; ++paint)
    {
        SCOPED_TRACE (paint);
        const auto a = render (box.getWidth(), box.getHeight(), [&] (juce::Graphics& g)
        {
            pair.ours.drawCallOutBoxBackground (box, g, shape, ourShadow);
        });
        const auto b = render (box.getWidth(), box.getHeight(), [&] (juce::Graphics& g)
        {
            pair.framework.drawCallOutBoxBackground (box, g, shape, frameworkShadow);
        });
        EXPECT_EQ (countDifferingPixels (a, b), 0);
        // After the first paint, our cached shadow image is sized to the whole box.
        EXPECT_EQ (ourShadow.getBounds(), box.getLocalBounds());
    }

    // A scheme change reaches the box's fill: the colours are the scheme's.
    pair.ours.setColourScheme (MoravenLookAndFeel_V1::getDefaultColourScheme());
    const auto panel = render (box.getWidth(), box.getHeight(), [&] (juce::Graphics& g)
    {
        pair.framework.drawCallOutBoxBackground (box, g, shape, frameworkShadow);
    });
    const auto dark = render (box.getWidth(), box.getHeight(), [&] (juce::Graphics& g)
    {
        pair.ours.drawCallOutBoxBackground (box, g, shape, ourShadow);
    });
    EXPECT_GT (countDifferingPixels (panel, dark), 0);
}

TEST (LookAndFeelConcertinaPanel, HeadersDrawAsTheFramework)
{
    LookAndFeelPair pair;

    juce::ConcertinaPanel concertina;
    juce::Component first, second;
    concertina.addPanel (0, &first, false);
    concertina.addPanel (1, &second, false);

    // Each panel's header is drawn with the mouse over it and without, and never with the mouse
    // down.
    for (auto* panel : { &first, &second })
    {
        for (const bool over : { false, true })
        {
            SCOPED_TRACE (juce::String (panel == &first ? "first" : "second") + (over ? ", under the mouse" : ""));
            const juce::Rectangle<int> area (0, 0, 200, 24);
            const auto a = render (200, 24, [&] (juce::Graphics& g)
            {
                pair.ours.drawConcertinaPanelHeader (g, area, over, false, concertina, *panel);
            });
            const auto b = render (200, 24, [&] (juce::Graphics& g)
            {
                pair.framework.drawConcertinaPanelHeader (g, area, over, false, concertina, *panel);
            });
            EXPECT_EQ (countDifferingPixels (a, b), 0);
            EXPECT_FALSE (isBlank (a));
        }
    }
}

TEST (LookAndFeelResizerBar, ShowsOnlyWhileHoveredOrDragged)
{
    LookAndFeelPair pair;

    struct Case { bool over, dragging; };
    for (const auto& c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        for (const bool vertical : { false, true })
        {
            SCOPED_TRACE (juce::String (c.over ? "over " : "") + (c.dragging ? "dragging " : "") + (vertical ? "vertical" : ""));
            const auto a = render (8, 100, [&] (juce::Graphics& g)
            {
                pair.ours.drawStretchableLayoutResizerBar (g, 8, 100, vertical, c.over, c.dragging);
            });
            const auto b = render (8, 100, [&] (juce::Graphics& g)
            {
                pair.framework.drawStretchableLayoutResizerBar (g, 8, 100, vertical, c.over, c.dragging);
            });
            EXPECT_EQ (countDifferingPixels (a, b), 0);

            const auto fill = pair.ours.getCurrentColourScheme().getUIColour (MoravenLookAndFeel_V1::ColourScheme::defaultFill);
            if (c.over || c.dragging)
            {
                // When hovered or dragged, the middle pixel (4, 50) of the 8 by 100 bar holds the
                // scheme's defaultFill at alpha 128, as an image stores it; otherwise nothing is
                // drawn at all.
                EXPECT_EQ (a.getPixelAt (4, 50), stored (fill.withAlpha ((juce::uint8) 128)));
            }
            else
            {
                EXPECT_TRUE (isBlank (a));
            }
        }
    }
}

} // namespace
} // namespace tavrelin::test
