#include "editor/widgets/ClickToggle.h"
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/SliderKnob.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

// Button backgrounds as flat fills of the colour the button asks for, so
// that a snapshot shows exactly which colour a toggle chose.
class FlatButtons : public MoravenLookAndFeel_V1
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button&, const juce::Colour& background, bool, bool) override
    {
        g.fillAll (background);
    }
};

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// The toggle as it must look in the letter mode: its letter colour, and the
// state letter in black, underlined, at x 1 on baseline 9.
juce::Image letterModePicture (int width, int height, const juce::String& letter)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colour (0xffbbaa00));
    g.setColour (juce::Colour (0xff000000));
    g.setFont (juce::Font (10.0f, juce::Font::underlined));
    g.drawSingleLineText (letter, 1, 9, juce::Justification::left);
    return picture;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                ++count;
    return count;
}

int darkPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.25f)
                ++count;
    return count;
}

// A left-button press and release at a point, delivered the way the mouse
// input source delivers them.
void click (juce::Component& target, juce::Point<float> at)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent down (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &target, &target, now, at, now, 1, false);
    const juce::MouseEvent up (source, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                               0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, at, now, 1, false);
    static_cast<juce::Component&> (target).mouseDown (down);
    static_cast<juce::Component&> (target).mouseUp (up);
}

struct ScopedDefaultLookAndFeel
{
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel* lookAndFeel)
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel);
    }
    ~ScopedDefaultLookAndFeel() { juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr); }
};

// Catches a letter in the wrong place, size or colour, the wrong letter for
// the state, and a background that is not the letter colour in both states.
TEST (ClickToggle, LetterModeShowsTheStateLetterInBlackOverTheLetterColour)
{
    FlatButtons lookAndFeel;
    ClickToggle toggle;
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setBounds (0, 0, 46, 26);
    toggle.setVisible (true);
    toggle.showLetter = true;

    // The first paint still has the look-and-feel's colours; it switches the
    // toggle to the letter colours for every later paint.
    snapshot (toggle);

    struct Case
    {
        bool on;
        const char* letter;
    };
    for (const auto& c : { Case { false, "A" }, Case { true, "B" }, Case { false, "A" } })
    {
        SCOPED_TRACE (c.letter);
        toggle.setToggleState (c.on, juce::dontSendNotification);
        const auto shown = snapshot (toggle);
        EXPECT_EQ (differingPixels (shown, letterModePicture (46, 26, c.letter)), 0);
        EXPECT_GT (darkPixels (shown, { 0, 0, 10, 11 }), 4);
        EXPECT_EQ (shown.getPixelAt (30, 18).getARGB(), 0xffbbaa00u);
    }
    toggle.setLookAndFeel (nullptr);
}

// Catches a letter drawn, or colours forced, when the mode is off.
TEST (ClickToggle, WithoutLetterModeKeepsTheLookAndFeelColours)
{
    FlatButtons lookAndFeel;
    lookAndFeel.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    ClickToggle toggle;
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setBounds (0, 0, 46, 26);

    for (const bool on : { false, true })
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        snapshot (toggle);
        juce::Image expected (juce::Image::ARGB, 46, 26, true);
        juce::Graphics (expected).fillAll (juce::Colour (on ? 0xffffffaa : 0xaa111111));
        EXPECT_EQ (differingPixels (snapshot (toggle), expected), 0) << "on " << on;
    }
    toggle.setLookAndFeel (nullptr);
}

TEST (ClickToggle, StartsWithoutTextAndEveryClickFlipsTheState)
{
    ClickToggle toggle;
    toggle.setBounds (0, 0, 60, 24);
    toggle.setVisible (true);
    EXPECT_EQ (toggle.getButtonText(), juce::String());
    EXPECT_EQ (toggle.getName(), "new ClickToggle");

    int changes = 0;
    toggle.onClick = [&] { ++changes; };
    for (const bool expected : { true, false, true })
    {
        click (toggle, { 30.0f, 12.0f });
        EXPECT_EQ (toggle.getToggleState(), expected);
    }
    EXPECT_EQ (changes, 3);
}

// A caption laid over a toggle, as the panel lays captions over knobs: the
// click must land on the toggle.
TEST (NameDisplay, ClicksOnTheCaptionReachTheComponentBelow)
{
    juce::Component panel;
    panel.setBounds (0, 0, 200, 100);
    panel.setVisible (true);
    ClickToggle below;
    below.setBounds (10, 10, 100, 40);
    NameDisplay caption;
    caption.setBounds (0, 0, 120, 30);
    caption.setText ("Hit Place", juce::dontSendNotification);
    panel.addAndMakeVisible (below);
    panel.addAndMakeVisible (caption);

    const juce::Point<int> onBoth (40, 20);
    ASSERT_TRUE (caption.getBounds().contains (onBoth));
    auto* hit = panel.getComponentAt (onBoth);
    ASSERT_EQ (hit, &below);

    click (*hit, hit->getLocalPoint (&panel, onBoth).toFloat());
    EXPECT_TRUE (below.getToggleState());

    // Where nothing lies below, the click reaches the panel itself.
    EXPECT_EQ (panel.getComponentAt (juce::Point<int> (115, 5)), &panel);
}

TEST (NameDisplay, CaptionDefaults)
{
    NameDisplay caption;
    EXPECT_EQ (caption.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_FLOAT_EQ (caption.getFont().getHeight(), 12.5f);
    EXPECT_EQ (caption.getFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (caption.getMinimumHorizontalScale(), 0.9f);
}

// The knob's colours are copied from the default look-and-feel when the knob
// is made and stay with it through later scheme changes.
TEST (SliderKnob, ColoursAreFixedWhenTheKnobIsMade)
{
    MoravenLookAndFeel_V1 lookAndFeel;
    ScopedDefaultLookAndFeel installed (&lookAndFeel);
    lookAndFeel.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());

    SliderKnob knob;
    lookAndFeel.setColourScheme (MoravenLookAndFeel_V1::getDefaultColourScheme());
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::thumbColourId).getARGB(), 0xff42a2c8u);

    EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId).getARGB(), 0xff427278u);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffffffaau);

    SliderKnob later;
    EXPECT_EQ (later.findColour (juce::Slider::thumbColourId).getARGB(), 0xff42a2c8u);
    EXPECT_EQ (later.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xff181f22u);
}

// A knob whose text box is never replaced shows no value text, however large
// the knob is made later.
TEST (SliderKnob, KeepsAnEmptyValueBoxUntilTheStyleIsReplaced)
{
    SliderKnob knob;
    knob.setBounds (0, 0, 60, 60);
    knob.setValue (0.7);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxAbove);
    EXPECT_TRUE (knob.isScrollWheelEnabled());
    for (auto* child : knob.getChildren())
    {
        if (dynamic_cast<juce::Label*> (child) != nullptr)
        {
            EXPECT_TRUE (child->getBounds().isEmpty());
        }
    }
}

} // namespace
} // namespace tavrelin::test
