/*
 * Tests the system's slider drawing: rotary knobs drawn at chosen positions and read back along
 * angles from their centre, linear sliders and bars read at chosen pixels, thumb radii, and the
 * buttons and text boxes that sliders create. Knobs and sliders are given test colours that the
 * isRing, isPointer and isCap thresholds can tell apart. The KnobDrawing fixture clears the knob
 * picture in SetUp so its knobs are drawn plain; one test builds a second look-and-feel that keeps
 * its picture. Linear tests also compare against LookAndFeel_V4 to confine the differences to the
 * thumb.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "tests/editor/lookandfeel/DrawingProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrelin
{
// Replaces a look-and-feel's knobImage with an empty image, so its knobs are drawn without the
// picture.
struct KnobPictureSwap
{
    static void clear (MoravenLookAndFeel_V1& lf) { lf.knobImage = juce::Image(); }
};
} // namespace tavrelin

namespace tavrelin::test
{

namespace
{
const juce::Colour kRing { 0xff00ff00 };
const juce::Colour kPointer { 0xffff0000 };
const juce::Colour kCap { 0xff0000ff };
const juce::Colour kTrack { 0xff00ff00 };
const juce::Colour kTrackBackground { 0xff0000ff };
const juce::Colour kThumb { 0xffff0000 };

// The framework's default rotary range: 1.2 pi to 2.8 pi, a gap at the bottom.
constexpr float kStartAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float kEndAngle = juce::MathConstants<float>::pi * 2.8f;

// A square rotary slider carrying the test colours: the ring uses the fill colour, the pointer the
// thumb colour and the cap the background colour.
struct Knob
{
    explicit Knob (int size)
    {
        slider.setSize (size, size);
        slider.setColour (juce::Slider::rotarySliderFillColourId, kRing);
        slider.setColour (juce::Slider::thumbColourId, kPointer);
        slider.setColour (juce::Slider::backgroundColourId, kCap);
    }

    juce::Image draw (MoravenLookAndFeel_V1& lf, float sliderPos, juce::Colour background = juce::Colours::black)
    {
        const auto size = slider.getWidth();
        return renderInto (size, size, [&] (juce::Graphics& g)
        {
            lf.drawRotarySlider (g, 0, 0, size, size, sliderPos, kStartAngle, kEndAngle, slider);
        }, background);
    }

    // The pixel at a distance from the knob's centre, in the direction of an
    // angle (0 up, clockwise).
    static juce::Colour at (const juce::Image& image, float angle, float distance)
    {
        // For a 60-pixel image the centre is 30. Angle 0 at distance 10 reads pixel (30, 20), and
        // angle pi / 2 reads (40, 30), since sin gives x and minus cos gives y.
        const auto centre = (float) image.getWidth() * 0.5f;
        return image.getPixelAt ((int) std::floor (centre + distance * std::sin (angle)),
                                 (int) std::floor (centre - distance * std::cos (angle)));
    }

    juce::Slider slider;
};

// Each test colour has one channel above 200 and the other two below 60; the thresholds leave room
// for antialiasing and blending.
bool isRing (juce::Colour c)      { return c.getGreen() > 200 && c.getRed() < 60 && c.getBlue() < 60; }
bool isPointer (juce::Colour c)   { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; }
bool isCap (juce::Colour c)       { return c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() < 60; }

class KnobDrawing : public ::testing::Test
{
protected:
    void SetUp() override { tavrelin::KnobPictureSwap::clear (lf); }

    MoravenLookAndFeel_V1 lf;
};
} // namespace

// A 60 x 60 knob has radius 28: its value ring runs from radius 25.2 to 28,
// its arrow ends at 0.99 r and its tail only 0.2 r past the centre.
TEST_F (KnobDrawing, RingEndsAndPointerPointsAtTheValueAngle)
{
    struct Case { float sliderPos; bool ringBeforeValue; };
    // At 0 the value sits on the start angle, so no ring lies before it; at 0.5 and 1 a ring
    // precedes it.
    const Case cases[] = { { 0.0f, false }, { 0.5f, true }, { 1.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sliderPos);
        Knob knob (60);
        const auto image = knob.draw (lf, c.sliderPos);
        // At 0.5 this is 1.2 pi + 0.8 pi = 2 pi, straight up.
        const auto angle = kStartAngle + c.sliderPos * (kEndAngle - kStartAngle);

        // Samples 0.15 radians either side of the value at distance 26.6, inside the ring's band;
        // 24 and 29.5 lie just inside and just outside that band.
        EXPECT_EQ (isRing (Knob::at (image, angle - 0.15f, 26.6f)), c.ringBeforeValue);
        EXPECT_FALSE (isRing (Knob::at (image, angle + 0.15f, 26.6f))) << "the ring runs past the value";
        EXPECT_FALSE (isRing (Knob::at (image, angle - 0.3f, 24.0f))) << "the ring is wider than a tenth of r";
        EXPECT_FALSE (isRing (Knob::at (image, angle - 0.3f, 29.5f)));

        EXPECT_TRUE (isPointer (Knob::at (image, angle, 18.0f))) << "the arrow points at the value";
        EXPECT_TRUE (isPointer (Knob::at (image, angle, 26.0f))) << "the arrowhead reaches the ring";
        // In the opposite direction at 18, the pixel must not be the pointer, since the tail ends
        // at 0.2 r = 5.6 past the centre.
        EXPECT_FALSE (isPointer (Knob::at (image, angle + juce::MathConstants<float>::pi, 18.0f)));
        EXPECT_TRUE (isCap (Knob::at (image, angle, 0.0f)));
        EXPECT_TRUE (isCap (Knob::at (image, angle, 12.5f))) << "the cap has radius 0.23 w";
    }
}

// r = min(w / 2, h / 2) - 2: up to 12 a knob is a plain ring with a line in
// the fill colour; from 13 on it has the pointer and the cap.
TEST_F (KnobDrawing, SmallKnobsDrawARingAndLineInTheFillColour)
{
    struct Case { int size; bool large; };
    // A size of 29 gives r = 14 - 2 = 12 by integer division, a small knob; 30 gives r = 13, a
    // large one.
    for (const auto& c : { Case { 29, false }, Case { 30, true } })
    {
        SCOPED_TRACE (c.size);
        Knob knob (c.size);
        const auto image = knob.draw (lf, 0.5f);
        const auto r = (float) (c.size / 2 - 2);

        // Straight up at 0.6 r, which is the value's direction at 0.5, the small knob's line shows
        // the ring colour; the large knob instead has its cap at the centre.
        EXPECT_EQ (isRing (Knob::at (image, 0.0f, 0.6f * r)), ! c.large);
        EXPECT_EQ (isCap (Knob::at (image, 0.0f, 0.0f)), c.large);
    }
}

// The cap covers the middle of the pointer's circle and leaves a rim of the
// pointer's colour around it: at 120 pixels, radius 27.6 against 30.8.
TEST_F (KnobDrawing, CapLeavesARimOfThePointersCircle)
{
    Knob knob (120);
    const auto image = knob.draw (lf, 0.5f);
    // In three directions away from the pointer: at 26.5, inside 27.6, the pixel is cap; at 29.2,
    // between 27.6 and 30.8, it is the pointer's colour; at 32.5, beyond 30.8, it is not the
    // pointer's colour.
    for (const auto angle : { 1.0f, 2.5f, 4.0f })
    {
        EXPECT_TRUE (isCap (Knob::at (image, angle, 26.5f))) << angle;
        EXPECT_TRUE (isPointer (Knob::at (image, angle, 29.2f))) << angle;
        EXPECT_FALSE (isPointer (Knob::at (image, angle, 32.5f))) << angle;
    }
}

TEST_F (KnobDrawing, DisabledKnobsAreGreyWithoutThePointerShadow)
{
    juce::Component parent;
    Knob large (80), small (20);
    // Disabling the parent makes both sliders report themselves disabled without each being
    // disabled directly.
    parent.addChildComponent (large.slider);
    parent.addChildComponent (small.slider);
    parent.setEnabled (false);

    // r = 38: the ring from 34.2 to 38, the halo's disc of radius 32.9.
    const auto image = large.draw (lf, 0.5f, juce::Colours::white);
    const auto grey = juce::Colour (0x80808080);
    const auto disc = over (juce::Colour (0xe6000000), juce::Colours::white);
    EXPECT_TRUE (near (Knob::at (image, -0.3f, 36.0f), over (grey, juce::Colours::white), 8)) << describe (Knob::at (image, -0.3f, 36.0f));
    EXPECT_TRUE (near (Knob::at (image, 0.0f, 24.0f), over (grey, disc), 8)) << describe (Knob::at (image, 0.0f, 24.0f));
    EXPECT_TRUE (isCap (Knob::at (image, 0.0f, 0.0f))) << "the cap keeps the slider's background colour";

    const auto smallImage = small.draw (lf, 0.5f);
    // The small knob has r = 8 and draws its line at 0.6 r = 4.8 in an opaque grey.
    EXPECT_TRUE (near (Knob::at (smallImage, 0.0f, 0.6f * 8.0f), juce::Colour (0xff808080), 4))
        << describe (Knob::at (smallImage, 0.0f, 0.6f * 8.0f));

    // Outside the ring only the pointer's shadow (radius 20) could darken the
    // background.
    auto shadedOutsideTheRing = [] (const juce::Image& knob)
    {
        int count = 0;
        for (int y = 0; y < knob.getHeight(); ++y)
            for (int x = 0; x < knob.getWidth(); ++x)
                if (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ 40.0f, 40.0f }) > 39.5f
                    && ! near (knob.getPixelAt (x, y), juce::Colours::white))
                    ++count;
        return count;
    };
    EXPECT_EQ (shadedOutsideTheRing (image), 0);
    // Re-enabling the parent and redrawing shows that the count really detects the shadow.
    parent.setEnabled (true);
    EXPECT_GT (shadedOutsideTheRing (large.draw (lf, 0.5f, juce::Colours::white)), 0) << "an enabled pointer's shadow shows there";
}

TEST_F (KnobDrawing, PictureIsStretchedIntoTheKnobSquare)
{
    MoravenLookAndFeel_V1 withPicture;
    // A freshly built look-and-feel has its picture; the fixture cleared only lf's.
    ASSERT_TRUE (withPicture.getKnobImage().isValid());

    Knob knob (60);
    const auto plain = knob.draw (lf, 0.0f);
    const auto pictured = knob.draw (withPicture, 0.0f);
    keep (pictured, "knob-with-picture");
    keep (knob.draw (withPicture, 0.7f), "knob-at-0.7");

    // The square inset by 0.089 w = 5.34 pixels; antialiasing may touch the
    // pixel the edge falls in.
    const auto area = differingArea (plain, pictured);
    ASSERT_FALSE (area.isEmpty()) << "the picture is drawn";
    // 0.089 × 60 = 5.34, so the picture spans 5.34 to 54.66: the differing area starts at pixel 5
    // or later, ends by 55 and is at least 48 wide.
    EXPECT_GE (area.getX(), 5);
    EXPECT_GE (area.getY(), 5);
    EXPECT_LE (area.getRight(), 55);
    EXPECT_LE (area.getBottom(), 55);
    EXPECT_GE (area.getWidth(), 48);
}

TEST_F (KnobDrawing, NotANumberPositionDrawsAsTheStart)
{
    Knob knob (60);
    const auto start = knob.draw (lf, 0.0f);
    const auto nan = knob.draw (lf, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (differingArea (start, nan).isEmpty());

    Knob tiny (3);
    // 3 / 2 - 2 = -1 by integer division; nothing is checked beyond the call returning.
    tiny.draw (lf, 0.5f); // r < 0: must not reach the rasteriser with negative sizes
}

namespace
{
struct LinearSlider
{
    LinearSlider (juce::Slider::SliderStyle style, int width, int height)
    {
        slider.setSliderStyle (style);
        slider.setSize (width, height);
        slider.setColour (juce::Slider::trackColourId, kTrack);
        slider.setColour (juce::Slider::backgroundColourId, kTrackBackground);
        slider.setColour (juce::Slider::thumbColourId, kThumb);
    }

    // minPos and maxPos default to 0 and matter only for the two- and three-value styles; the
    // image starts white.
    juce::Image draw (juce::LookAndFeel& lf, float pos, float minPos = 0.0f, float maxPos = 0.0f)
    {
        return renderInto (slider.getWidth(), slider.getHeight(), [&] (juce::Graphics& g)
        {
            lf.drawLinearSlider (g, 0, 0, slider.getWidth(), slider.getHeight(), pos, minPos, maxPos,
                                 slider.getSliderStyle(), slider);
        }, juce::Colours::white);
    }

    juce::Slider slider;
};
} // namespace

TEST (LinearSliderDrawing, ThumbIsASquareCapWithACentreLineAcrossTheTrack)
{
    MoravenLookAndFeel_V1 lf;

    for (const auto pos : { 10.0f, 190.0f })
    {
        SCOPED_TRACE (pos);
        // A height of 18 gives thumb radius 9, so the 9-pixel thumb around p covers p - 4 and p +
        // 3 but not p + 6, with the black line running across it at x = p.
        LinearSlider horizontal (juce::Slider::LinearHorizontal, 200, 18);
        auto image = horizontal.draw (lf, pos);
        const auto p = (int) pos;
        EXPECT_TRUE (near (image.getPixelAt (p, 9), juce::Colours::black)) << "vertical centre line";
        EXPECT_TRUE (near (image.getPixelAt (p, 6), juce::Colours::black));
        EXPECT_TRUE (near (image.getPixelAt (p + 3, 9), kThumb)) << describe (image.getPixelAt (p + 3, 9));
        EXPECT_TRUE (near (image.getPixelAt (p - 4, 6), kThumb));
        EXPECT_FALSE (near (image.getPixelAt (p + 6, 6), kThumb)) << "a 9-pixel thumb";
        // At 190 the track left of the thumb carries the value colour; at 10 the track right of it
        // carries the background colour.
        if (pos > 100.0f)
            EXPECT_TRUE (near (image.getPixelAt (p / 2, 9), kTrack, 8)) << "the value track reaches the thumb";
        else
            EXPECT_TRUE (near (image.getPixelAt (p + 30, 9), kTrackBackground, 8));

        // A width of 46 gives radius 14, so the thumb centred at x = 23 spans about 16 to 30: x =
        // 28 is thumb and x = 31 is not.
        LinearSlider vertical (juce::Slider::LinearVertical, 46, 200);
        image = vertical.draw (lf, pos);
        EXPECT_TRUE (near (image.getPixelAt (23, p), juce::Colours::black)) << "horizontal centre line";
        EXPECT_TRUE (near (image.getPixelAt (17, p), juce::Colours::black));
        EXPECT_TRUE (near (image.getPixelAt (23, p + 3), kThumb));
        EXPECT_TRUE (near (image.getPixelAt (28, p - 5), kThumb)) << "a 14-pixel thumb";
        EXPECT_FALSE (near (image.getPixelAt (31, p - 5), kThumb));
    }
}

TEST (LinearSliderDrawing, BarsAreFilledUpToTheValueWithoutOutline)
{
    MoravenLookAndFeel_V1 lf;

    for (const auto pos : { 3.0f, 197.0f })
    {
        SCOPED_TRACE (pos);
        const auto p = (int) pos;
        LinearSlider bar (juce::Slider::LinearBar, 200, 20);
        auto image = bar.draw (lf, pos);
        // The horizontal bar fills from the left up to p; the vertical bar fills from p down to
        // the bottom, so its filled side is p + 1.
        EXPECT_TRUE (near (image.getPixelAt (p - 2, 10), kTrack));
        EXPECT_TRUE (near (image.getPixelAt (p + 1, 10), juce::Colours::white));

        LinearSlider column (juce::Slider::LinearBarVertical, 20, 200);
        image = column.draw (lf, pos);
        EXPECT_TRUE (near (image.getPixelAt (10, p + 1), kTrack));
        EXPECT_TRUE (near (image.getPixelAt (10, p - 2), juce::Colours::white));
        EXPECT_TRUE (near (image.getPixelAt (0, p - 2), juce::Colours::white)) << "no outline";
        EXPECT_TRUE (near (image.getPixelAt (10, 0), juce::Colours::white)) << "no outline";
    }
}

TEST (LinearSliderDrawing, ThumbRadiusIsHalfTheCrossSizeCappedAt14)
{
    MoravenLookAndFeel_V1 lf;
    struct Case { juce::Slider::SliderStyle style; int width, height, radius; };
    // The radius is min(cross size / 2, 14) with integer halving: 18 gives 9, 29 gives 14, 9 gives
    // 4, 21 gives 10 and 27 gives 13, whatever the style.
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 200, 18, 9 },
        { juce::Slider::LinearHorizontal, 200, 29, 14 },
        { juce::Slider::LinearHorizontal, 200, 40, 14 },
        { juce::Slider::LinearVertical, 46, 200, 14 },
        { juce::Slider::LinearVertical, 9, 200, 4 },
        { juce::Slider::TwoValueHorizontal, 200, 21, 10 },
        { juce::Slider::ThreeValueVertical, 27, 200, 13 },
    };
    for (const auto& c : cases)
    {
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setSize (c.width, c.height);
        EXPECT_EQ (lf.getSliderThumbRadius (slider), c.radius) << c.width << " x " << c.height;
    }
}

// Tracks and the two-value pointers are the framework's; only the thumb is ours.
TEST (LinearSliderDrawing, DiffersFromTheFrameworkOnlyAroundTheThumb)
{
    MoravenLookAndFeel_V1 lf;
    juce::LookAndFeel_V4 framework;

    struct Case { juce::Slider::SliderStyle style; int width, height; bool hasThumb; };
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 200, 30, true },
        { juce::Slider::LinearVertical, 30, 200, true },
        { juce::Slider::ThreeValueHorizontal, 200, 30, true },
        { juce::Slider::TwoValueVertical, 30, 200, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        LinearSlider slider (c.style, c.width, c.height);
        // Position 120 with range ends 60 and 150, so the two- and three-value styles draw their
        // extra pointers too.
        const auto ours = slider.draw (lf, 120.0f, 60.0f, 150.0f);
        const auto theirs = slider.draw (framework, 120.0f, 60.0f, 150.0f);
        const auto area = differingArea (ours, theirs);

        // TwoValueVertical has no single thumb, so it must match the framework exactly.
        if (! c.hasThumb)
        {
            EXPECT_TRUE (area.isEmpty()) << area.toString();
            continue;
        }

        // Our 14-pixel square with its shadow (radius 5, offset 1) against the
        // framework's 12-pixel dot, both centred on the value point.
        const auto horizontal = c.width > c.height;
        const auto centre = horizontal ? juce::Point<int> (120, c.height / 2) : juce::Point<int> (c.width / 2, 120);
        // A 32-pixel square: the 14-pixel thumb plus 9 on each side, which leaves room for the
        // shadow's radius 5 and offset 1.
        const auto thumbZone = juce::Rectangle<int> (14 + 2 * 9, 14 + 2 * 9).withCentre (centre);
        EXPECT_FALSE (area.isEmpty());
        EXPECT_TRUE (thumbZone.contains (area)) << area.toString() << " outside " << thumbZone.toString();
    }
}

TEST (LinearSliderDrawing, NotANumberPositionDrawsAtTheTrackStart)
{
    MoravenLookAndFeel_V1 lf;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    LinearSlider horizontal (juce::Slider::LinearHorizontal, 200, 18);
    EXPECT_TRUE (differingArea (horizontal.draw (lf, 0.0f), horizontal.draw (lf, nan)).isEmpty());

    LinearSlider column (juce::Slider::LinearBarVertical, 20, 200);
    // A vertical bar's track starts at the bottom, so NaN must draw as 200.
    EXPECT_TRUE (differingArea (column.draw (lf, 200.0f), column.draw (lf, nan)).isEmpty());

    LinearSlider range (juce::Slider::TwoValueHorizontal, 200, 18);
    range.draw (lf, nan, nan, nan);
}

TEST (SliderParts, ButtonsAndTextBoxesTakeTheSchemeColours)
{
    MoravenLookAndFeel_V1 lf;
    lf.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);

    std::unique_ptr<juce::Button> increment (lf.createSliderButton (slider, true));
    std::unique_ptr<juce::Button> decrement (lf.createSliderButton (slider, false));
    // Increment and decrement buttons get distinct one-character labels, lf as their
    // look-and-feel, and the panel scheme's button colours.
    EXPECT_EQ (increment->getButtonText(), juce::String::charToString ((juce::juce_wchar) 0xbb));
    EXPECT_EQ (decrement->getButtonText(), juce::String::charToString ((juce::juce_wchar) 0xab));
    EXPECT_EQ (&increment->getLookAndFeel(), &lf);
    EXPECT_EQ (increment->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff2c414c));
    EXPECT_EQ (increment->findColour (juce::TextButton::textColourOffId), juce::Colour (0xffffffaa));
    increment->setLookAndFeel (nullptr);
    decrement->setLookAndFeel (nullptr);

    std::unique_ptr<juce::Label> barText (lf.createSliderTextBox (slider));
    // Under the panel scheme a LinearBar's text box takes black at 70% opacity, while a
    // LinearHorizontal slider, and a bar under the default scheme, keep the slider's
    // textBoxTextColourId.
    EXPECT_EQ (barText->findColour (juce::Label::textColourId), juce::Colours::black.withAlpha (0.7f));

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    std::unique_ptr<juce::Label> plainText (lf.createSliderTextBox (slider));
    EXPECT_EQ (plainText->findColour (juce::Label::textColourId), slider.findColour (juce::Slider::textBoxTextColourId));

    MoravenLookAndFeel_V1 defaultScheme;
    slider.setSliderStyle (juce::Slider::LinearBar);
    std::unique_ptr<juce::Label> defaultText (defaultScheme.createSliderTextBox (slider));
    EXPECT_EQ (defaultText->findColour (juce::Label::textColourId), slider.findColour (juce::Slider::textBoxTextColourId));
}

} // namespace tavrelin::test
