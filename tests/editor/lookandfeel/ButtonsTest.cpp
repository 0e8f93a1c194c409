/*
 * Renders buttons and toggle buttons through MoravenLookAndFeel_V1 into images and checks pixels,
 * ink areas and font sizes against the colours the look-and-feel reports. The ButtonDrawing
 * fixture owns one look-and-feel and one text button and one toggle button; each test attaches
 * them as it needs, and the destructor detaches both. Some tests draw the same toggle through
 * juce::LookAndFeel_V4 as well and compare the two images, so any difference must fall inside a
 * known rectangle. Pixel checks use tolerances so that anti-aliased edges still match.
 */
#include "editor/widgets/ClickToggle.h"
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "tests/editor/lookandfeel/DrawingProbe.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{

namespace
{
// Opaque white parent for snapshots: anything a child draws outside its own bounds shows up as
// non-white, and untouched pixels read as white.
struct WhiteBackdrop : juce::Component
{
    WhiteBackdrop() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
};

class ButtonDrawing : public ::testing::Test
{
protected:
    // Clears the look-and-feel of both components so neither still points at lf during teardown;
    // the casts give the initialiser list a single element type.
    ~ButtonDrawing() override
    {
        for (auto* c : { (juce::Component*) &button, (juce::Component*) &toggle })
            c->setLookAndFeel (nullptr);
    }

    // Applies the panel scheme; tests that skip this run under the scheme the constructor applies.
    void usePanelScheme() { lf.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme()); }

    MoravenLookAndFeel_V1 lf;
    juce::TextButton button { "Load" };
    juce::ToggleButton toggle { "Reverb" };
};

// True for a mostly opaque (alpha above 0xc0), low-brightness pixel, so the dark ring is found
// without matching an exact colour.
bool isDark (juce::Colour c) { return c.getAlpha() > 0xc0 && c.getBrightness() < 0.3f; }
} // namespace

// The panel's scheme: a translucent near-black button off, pale yellow on,
// with its text in the scheme's text colours.
TEST_F (ButtonDrawing, TextButtonOnAndOffInThePanelScheme)
{
    usePanelScheme();
    button.setLookAndFeel (&lf);
    button.setSize (80, 24);

    for (const auto on : { false, true })
    {
        SCOPED_TRACE (on);
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = button.createComponentSnapshot (button.getLocalBounds());

        // The expected fill is the scheme colour with its saturation scaled by 0.9. It is sampled
        // at (4, 4), inside the 1-pixel outline at x 0.
        const auto fill = lf.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId)
                              .withMultipliedSaturation (0.9f);
        EXPECT_EQ (fill.getAlpha(), on ? 0xff : 0xaa);
        EXPECT_TRUE (near (image.getPixelAt (4, 4), fill, 3)) << describe (image.getPixelAt (4, 4));
        EXPECT_TRUE (near (image.getPixelAt (0, 12), juce::Colour (0xff222222), 3)) << "a 1-pixel outline";

        const auto text = lf.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
        // The ink is the bounding box of pixels within 40 of the text colour. Its centre near (40,
        // 12) is the middle of the 80 x 24 button, and a height of at least 11 shows the text is
        // not drawn small.
        const auto ink = inkArea (image, [&] (juce::Colour c) { return near (c, text, 40); });
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_NEAR (ink.getCentreX(), 40, 3);
        EXPECT_NEAR (ink.getCentreY(), 12, 3);
        EXPECT_GE (ink.getHeight(), 11) << "16-pixel text";
    }
}

TEST_F (ButtonDrawing, DisabledButtonsDrawAtHalfAlpha)
{
    juce::Component parent;
    parent.addAndMakeVisible (button);
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 80, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::grey);

    // Disabling the parent also disables the button, because JUCE's isEnabled checks the parents.
    // The opaque grey fill then reads back at an alpha of about 0x80.
    parent.setEnabled (false);
    const auto image = button.createComponentSnapshot (button.getLocalBounds());
    EXPECT_NEAR (image.getPixelAt (4, 4).getAlpha(), 0x80, 2);
}

TEST_F (ButtonDrawing, FontFillsNineTenthsOfTheButtonUpTo16)
{
    struct Case { int height; float font; };
    // The font is 0.9 of the height, capped at 16. 24 gives 21.6 and 18 gives 16.2, and both are
    // capped, while 16 gives 14.4 and 12 gives 10.8.
    for (const auto& c : { Case { 24, 16.0f }, Case { 18, 16.0f }, Case { 16, 14.4f }, Case { 12, 10.8f } })
        EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, c.height).getHeight(), c.font) << c.height;
}

// Joined on the left or right: a 2-pixel outline and the dark ring inside
// it. Joined only above or below: drawn free-standing.
TEST_F (ButtonDrawing, ConnectedEdgesThickenTheOutlineAndMoveTheRingInside)
{
    button.setLookAndFeel (&lf);
    button.setSize (80, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::grey);
    button.setColour (juce::ComboBox::outlineColourId, juce::Colours::white);

    struct Case { int flags; bool joined; };
    const Case cases[] = {
        { 0, false },
        { juce::Button::ConnectedOnTop, false },
        { juce::Button::ConnectedOnBottom, false },
        { juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom, false },
        { juce::Button::ConnectedOnLeft, true },
        { juce::Button::ConnectedOnRight, true },
        { juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flags);
        button.setConnectedEdges (c.flags);
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        keep (image, "connected-" + juce::String (c.flags));

        // Samples at y 12: x 0 is always the outline colour, and x 1 is still grey fill only when
        // the outline is 1 pixel wide. x 2, x 77 on the right and y 21 at the bottom are dark only
        // when the ring sits inside. The centre (40, 12) stays grey in every case.
        EXPECT_TRUE (near (image.getPixelAt (0, 12), juce::Colours::white, 3));
        EXPECT_EQ (near (image.getPixelAt (1, 12), juce::Colours::grey, 3), ! c.joined) << "outline thickness";
        EXPECT_EQ (isDark (image.getPixelAt (2, 12)), c.joined) << describe (image.getPixelAt (2, 12));
        EXPECT_EQ (isDark (image.getPixelAt (77, 12)), c.joined);
        EXPECT_EQ (isDark (image.getPixelAt (40, 21)), c.joined);
        EXPECT_TRUE (near (image.getPixelAt (40, 12), juce::Colours::grey, 3));
    }
}

// The free-standing ring lies 1 to 2 pixels outside the button: the panel's
// toggles paint unclipped and show it, plain buttons are clipped.
TEST_F (ButtonDrawing, DarkRingShowsAroundClickTogglesOnly)
{
    tavrelin::ClickToggle clickToggle;
    for (auto* b : { (juce::TextButton*) &button, (juce::TextButton*) &clickToggle })
    {
        const auto unclipped = b == &clickToggle;
        SCOPED_TRACE (unclipped);
        // Both buttons get the same 80 x 24 bounds at (20, 20) in a 120 x 64 white parent, so the
        // probe points mean the same in each pass.
        WhiteBackdrop parent;
        parent.setSize (120, 64);
        parent.addAndMakeVisible (b);
        b->setLookAndFeel (&lf);
        b->setBounds (20, 20, 80, 24);

        const auto image = parent.createComponentSnapshot (parent.getLocalBounds());
        // The box covers x 20 to 99 and y 20 to 43. Each point lies one or two pixels outside an
        // edge and must be dark only for the click toggle.
        for (const auto& p : { juce::Point<int> (18, 32), juce::Point<int> (101, 32), juce::Point<int> (60, 18), juce::Point<int> (60, 45) })
            EXPECT_EQ (isDark (image.getPixelAt (p.x, p.y)), unclipped) << p.toString() << " " << describe (image.getPixelAt (p.x, p.y));
        // Four pixels out is beyond the ring, so the backdrop shows there for both buttons.
        EXPECT_TRUE (near (image.getPixelAt (16, 32), juce::Colours::white));
        // Detached in each pass because parent is local to the loop body while both buttons
        // outlive it.
        parent.removeChildComponent (b);
        b->setLookAndFeel (nullptr);
    }
}

TEST_F (ButtonDrawing, TickBoxIsAnOutlineFilledWhenTicked)
{
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::white);
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);
    // Draws the box at (2.5, 2.5) with the given side onto black in a 24 x 24 image. With a side
    // of 15 the box spans 2.5 to 17.5, so x 2 lies on the outline and (10, 10) lies in the middle.
    auto draw = [&] (float size, bool ticked)
    {
        return renderInto (24, 24, [&] (juce::Graphics& g)
        {
            lf.drawTickBox (g, toggle, 2.5f, 2.5f, size, size, ticked, true, false, false);
        }, juce::Colours::black);
    };
    // Strong red with little green, so the anti-aliased edges of the fill still count and the
    // white outline does not.
    auto isRed = [] (juce::Colour c) { return c.getRed() > 60 && c.getGreen() < 40; };

    auto image = draw (15.0f, false);
    EXPECT_TRUE (near (image.getPixelAt (2, 10), juce::Colours::white, 3));
    EXPECT_TRUE (near (image.getPixelAt (10, 10), juce::Colours::black));
    EXPECT_TRUE (inkArea (image, isRed).isEmpty());

    image = draw (15.0f, true);
    EXPECT_TRUE (near (image.getPixelAt (2, 10), juce::Colours::white, 3)) << "the outline stays";
    EXPECT_TRUE (near (image.getPixelAt (10, 10), juce::Colours::red)) << "a filled square, no tick mark";
    EXPECT_TRUE (near (image.getPixelAt (4, 10), juce::Colours::red));
    EXPECT_TRUE (near (image.getPixelAt (10, 4), juce::Colours::red));

    // A 2-pixel box leaves no interior once the outline is drawn, so no red pixel may appear.
    EXPECT_TRUE (inkArea (draw (2.0f, true), isRed).isEmpty()) << "no room for a fill";
}

// The framework's toggle with our tick box: the two differ only in the box.
TEST_F (ButtonDrawing, ToggleButtonDiffersFromTheFrameworksOnlyInTheTickBox)
{
    juce::LookAndFeel_V4 framework;
    toggle.setSize (150, 24);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);

    for (const auto ticked : { false, true })
    {
        SCOPED_TRACE (ticked);
        toggle.setToggleState (ticked, juce::dontSendNotification);
        // Both images share the toggle's state and colours, so any difference comes from the
        // look-and-feel alone.
        auto draw = [&] (juce::LookAndFeel& look)
        {
            return renderInto (150, 24, [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle, false, false); },
                               juce::Colours::black);
        };
        const auto ours = draw (lf), theirs = draw (framework);
        const auto area = differingArea (ours, theirs);
        // Font 15, box 16.5 wide at x 4, centred vertically.
        const juce::Rectangle<int> box (3, 2, 19, 20);
        // Unticked, the two images are identical; ticked, they differ, and only within the box
        // rectangle.
        EXPECT_EQ (area.isEmpty(), ! ticked);
        EXPECT_TRUE (area.isEmpty() || box.contains (area)) << area.toString();
        if (ticked)
        {
            // (12, 12) is inside the box, where the fill takes the place of the framework's tick
            // mark.
            EXPECT_TRUE (near (ours.getPixelAt (12, 12), juce::Colours::red));
        }
    }
}

TEST_F (ButtonDrawing, ToggleWidthFitsItsText)
{
    // With empty text, the width comes only from the tick and the padding.
    toggle.setButtonText ({});
    toggle.setBounds (7, 9, 100, 10);
    lf.changeToggleButtonWidthToFitText (toggle);
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (7, 9, 22, 10)) << "font 7.5, tick 8.25 rounded to 8, plus 14";

    // The framework rounds the text width to the nearest pixel, this rounds
    // it up so the text is never cut.
    juce::LookAndFeel_V4 framework;
    toggle.setButtonText ("Reverb on");
    toggle.setBounds (0, 0, 10, 24);
    lf.changeToggleButtonWidthToFitText (toggle);
    const auto ours = toggle.getWidth();
    framework.changeToggleButtonWidthToFitText (toggle);
    // Ours is the framework's width or one pixel more, which is the most that rounding up can add.
    EXPECT_GE (ours, toggle.getWidth());
    EXPECT_LE (ours, toggle.getWidth() + 1);
}

} // namespace tavrelin::test
