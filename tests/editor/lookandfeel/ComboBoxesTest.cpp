/*
 * Draws combo boxes and tooltips through MoravenLookAndFeel_V1 into images and checks the arrow,
 * corners, text layout and fonts. One test compares with juce::LookAndFeel_V4, where only the
 * corners may differ. colour gives every box the same three distinct colours, and drawBox renders
 * a box onto black at its own size, so pixel positions are in box coordinates.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "tests/editor/lookandfeel/DrawingProbe.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{

namespace
{
const juce::Colour kBackground { 0xff0000ff };
const juce::Colour kOutline { 0xffffffff };
const juce::Colour kArrow { 0x4000ff00 }; // its alpha must not matter

void colour (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, kBackground);
    box.setColour (juce::ComboBox::outlineColourId, kOutline);
    box.setColour (juce::ComboBox::arrowColourId, kArrow);
}

juce::Image drawBox (juce::LookAndFeel& lf, juce::ComboBox& box)
{
    return renderInto (box.getWidth(), box.getHeight(), [&] (juce::Graphics& g)
    {
        // Drawn unpressed, with the button area passed as zeros.
        lf.drawComboBox (g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
    }, juce::Colours::black);
}
} // namespace

TEST (ComboBoxDrawing, ArrowIsAChevronNearTheRightEndAtFixedAlpha)
{
    MoravenLookAndFeel_V1 lf;
    juce::Component parent;
    juce::ComboBox box;
    parent.addAndMakeVisible (box);
    box.setSize (200, 25);
    colour (box);

    // The chevron runs from (173, 10) down to (180, 15) and up to (187, 10).
    struct Case { bool enabled; float alpha; };
    // The arrow is drawn at alpha 0.9 when enabled and 0.2 when disabled, whatever kArrow's own
    // 0x40, and composited over the blue background. Disabling the parent disables the box.
    for (const auto& c : { Case { true, 0.9f }, Case { false, 0.2f } })
    {
        SCOPED_TRACE (c.enabled);
        parent.setEnabled (c.enabled);
        const auto image = drawBox (lf, box);
        const auto arrow = over (kArrow.withAlpha (c.alpha), kBackground);
        // Points on the two legs of the chevron; the tolerance of 40 allows for anti-aliasing of
        // thin lines.
        for (const auto& p : { juce::Point<int> (176, 12), juce::Point<int> (183, 12) })
            EXPECT_TRUE (near (image.getPixelAt (p.x, p.y), arrow, 40)) << describe (image.getPixelAt (p.x, p.y));
        EXPECT_TRUE (near (image.getPixelAt (180, 5), kBackground)) << "an open chevron";
        EXPECT_TRUE (near (image.getPixelAt (165, 12), kBackground));
        EXPECT_TRUE (near (image.getPixelAt (100, 12), kBackground)) << "the text area";
        EXPECT_TRUE (near (image.getPixelAt (100, 0), kOutline));
    }
}

// The framework draws the same box with corners rounded by 3 instead of 1.
TEST (ComboBoxDrawing, DiffersFromTheFrameworkOnlyInTheCorners)
{
    MoravenLookAndFeel_V1 lf;
    juce::LookAndFeel_V4 framework;
    juce::ComboBox box;
    box.setSize (120, 25);
    colour (box);

    const auto ours = drawBox (lf, box);
    const auto theirs = drawBox (framework, box);
    bool cornersDiffer = false;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 120; ++x)
        {
            // The corner zones are 4 x 4 at each corner of the 120 x 25 box: x below 4 or from 116
            // on, y below 4 or from 21 on. Outside them every pixel must match exactly, and inside
            // them at least one must differ.
            const auto inCorner = (x < 4 || x >= 116) && (y < 4 || y >= 21);
            const auto same = ours.getPixelAt (x, y) == theirs.getPixelAt (x, y);
            if (inCorner)
                cornersDiffer = cornersDiffer || ! same;
            else
                EXPECT_TRUE (same) << x << ", " << y;
        }
    EXPECT_TRUE (cornersDiffer);
}

TEST (ComboBoxDrawing, SquareCornersInsideAPropertyPanel)
{
    MoravenLookAndFeel_V1 lf;
    juce::Value value;
    juce::ChoicePropertyComponent property (value, "choice", { "a", "b" }, { 1, 2 });
    // Finds the combo box that ChoicePropertyComponent creates among its children. It returns null
    // if there is none, and the assertion stops the test there.
    auto* box = [&]() -> juce::ComboBox*
    {
        for (auto* child : property.getChildren())
            if (auto* b = dynamic_cast<juce::ComboBox*> (child))
                return b;
        return nullptr;
    }();
    ASSERT_NE (box, nullptr);
    box->setSize (120, 25);
    colour (*box);

    // A square corner leaves pixel (0, 0) exactly the outline colour, while the free-standing
    // box's rounding blends it.
    EXPECT_EQ (drawBox (lf, *box).getPixelAt (0, 0), kOutline);

    juce::ComboBox freeStanding;
    freeStanding.setSize (120, 25);
    colour (freeStanding);
    EXPECT_NE (drawBox (lf, freeStanding).getPixelAt (0, 0), kOutline);
}

TEST (ComboBoxDrawing, TextAreaLeavesTheArrowZoneAndFontFillsTheBox)
{
    MoravenLookAndFeel_V1 lf;
    struct Case { int height; float fontHeight; };
    // The font is 0.85 of the height, capped at 16: 25 is capped at 16, 12 gives 10.2 and 18 gives
    // 15.3.
    for (const auto& c : { Case { 25, 16.0f }, Case { 12, 10.2f }, Case { 18, 15.3f } })
    {
        SCOPED_TRACE (c.height);
        juce::ComboBox box;
        box.setSize (200, c.height);
        EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), c.fontHeight);

        juce::Label label;
        lf.positionComboBoxText (box, label);
        // The label spans x 1 to 170 of the 200-pixel box, which leaves the right 29 pixels for
        // the arrow, with a 1-pixel inset at the top and bottom.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 170, c.height - 2));
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.fontHeight);
    }
}

TEST (TooltipDrawing, PaleBoxWithTheTextInTheSchemesTextColour)
{
    MoravenLookAndFeel_V1 lf;
    lf.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    const auto fill = juce::Colour (0xffffffaa);

    auto draw = [&] (const juce::String& text)
    {
        return renderInto (120, 24, [&] (juce::Graphics& g) { lf.drawTooltip (g, text, 120, 24); });
    };
    // Opaque with a low red channel, so pale fill pixels and faint anti-aliased edges are
    // excluded.
    auto isText = [] (juce::Colour c) { return c.getAlpha() == 0xff && c.getRed() < 100; };

    const auto empty = draw ({});
    EXPECT_TRUE (near (empty.getPixelAt (60, 12), fill));
    EXPECT_TRUE (near (empty.getPixelAt (60, 0), fill)) << "the outline is transparent";
    EXPECT_LT (empty.getPixelAt (0, 0).getAlpha(), 0x80) << "corners rounded by 5";
    EXPECT_TRUE (inkArea (empty, isText).isEmpty());

    const auto ink = inkArea (draw ("Hello"), isText);
    ASSERT_FALSE (ink.isEmpty()) << "the text is drawn, in black";
    EXPECT_NEAR (ink.getCentreX(), 60, 3) << "centred";
    EXPECT_NEAR (ink.getCentreY(), 12, 3);
}

} // namespace tavrelin::test
