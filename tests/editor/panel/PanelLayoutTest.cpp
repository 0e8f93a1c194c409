// The instrument panel as built: every control where the layout puts it,
// bound to its parameter, with its own settings; the controls' callbacks.

#include "tests/editor/EditorRig.h"

#include "editor/widgets/ClickToggle.h"
#include "editor/demo/MidiFilePlayer.h"
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/SliderKnob.h"

namespace tavrelin::test
{
namespace
{

using Rect = juce::Rectangle<int>;

// The three control shapes the layout table uses; sliderStyleOf turns each into the framework's
// slider style that the test compares against.
enum Style { rotary, vertical, horizontal };

// A knob's text box: shown below the knob or hidden; a hidden box keeps a
// height too.
struct TextBox
{
    // True expects the knob's text box under it (TextBoxBelow); false expects NoTextBox.
    bool below;
    // Compared with getTextBoxHeight even for a hidden box, so a hidden box's height still has to
    // match.
    int height;
};
// Lets each table row read as below (26) or hidden (16) instead of a bare pair.
constexpr TextBox below (int height) { return { true, height }; }
constexpr TextBox hidden (int height) { return { false, height }; }

// One control of the panel as the layout places it; both the layout test and the reset-to-default
// test walk these rows.
struct KnobRow
{
    ParameterIndex parameter;
    const char* caption;
    // The caption's bounds; a row may give an empty rectangle, as the LP slider's does, and the
    // caption must then have exactly those zero bounds.
    Rect captionBounds;
    Rect controlBounds; // with the text box
    TextBox textBox;
    Style style;
    // For 0 the test takes the widgetBackground entry of the panel colour scheme, so fully
    // transparent black cannot be required here.
    juce::uint32 background; // 0: the look-and-feel's
    // Whether the knob's text for its current value ends with " %".
    bool percent;
};

// Every knob and slider of the panel, in the order they are made.
const KnobRow knobRows[] = {
    { ParameterIndex::t1, "Base Tuner", { 22, 8, 122, 26 }, { 22, 34, 122, 148 }, below (26), rotary, 0xff44ff44, false },
    { ParameterIndex::t2, "Ratio MN", { 162, 8, 60, 26 }, { 162, 34, 60, 86 }, below (26), rotary, 0xff44ff44, false },
    { ParameterIndex::ratios2modes, "Ratios Set", { 312, 34, 52, 12 }, { 312, 46, 52, 78 }, below (26), rotary, 0, false },
    { ParameterIndex::rndratios, "Var Ratios", { 374, 34, 52, 12 }, { 374, 46, 52, 78 }, below (26), rotary, 0, false },
    { ParameterIndex::lp1hz, "LP", { 0, 0, 0, 0 }, { 22, 236, 46, 110 }, below (26), vertical, 0xff000000, false },
    { ParameterIndex::hs1dB, "dB HS", { 68, 210, 46, 26 }, { 68, 236, 46, 110 }, below (26), vertical, 0, false },
    { ParameterIndex::hp1Hz, "Main HP", { 119, 210, 46, 26 }, { 119, 236, 46, 110 }, below (26), vertical, 0xff000000, false },
    { ParameterIndex::suspwr, "Main FdBk", { 161, 210, 54, 26 }, { 165, 236, 46, 110 }, below (26), vertical, 0xaaff1111, false },
    { ParameterIndex::hitsize, "Size", { 237, 210, 46, 26 }, { 237, 236, 46, 84 }, hidden (26), vertical, 0xff000000, false },
    { ParameterIndex::hithard, "Hard", { 284, 210, 46, 26 }, { 284, 236, 46, 84 }, hidden (26), vertical, 0xff000000, false },
    { ParameterIndex::hittone, "Tone", { 331, 210, 46, 26 }, { 331, 236, 46, 84 }, hidden (26), vertical, 0xff000000, false },
    { ParameterIndex::hitreso, "Centre", { 378, 210, 46, 26 }, { 378, 236, 46, 84 }, hidden (26), vertical, 0xff000000, false },
    { ParameterIndex::ns, "Noise", { 440, 210, 60, 26 }, { 440, 236, 60, 86 }, below (26), rotary, 0, false },
    { ParameterIndex::rls, "Env R", { 504, 210, 60, 26 }, { 504, 236, 60, 60 }, hidden (26), rotary, 0, false },
    { ParameterIndex::noiselp, "Mallet Filter", { 584, 210, 60, 26 }, { 584, 236, 60, 60 }, hidden (26), rotary, 0xffffff00, false },
    { ParameterIndex::pos, "Hit Place", { 656, 210, 60, 26 }, { 656, 236, 60, 60 }, hidden (26), rotary, 0xff44ffaa, false },
    { ParameterIndex::ntonrnd, "Rand Hit", { 728, 210, 60, 26 }, { 728, 236, 60, 86 }, below (26), rotary, 0xff000000, true },
    { ParameterIndex::lp2hz, "HS-Hz", { 22, 383, 60, 26 }, { 22, 409, 60, 86 }, below (26), rotary, 0, false },
    { ParameterIndex::high, "HS-Gain", { 100, 383, 60, 26 }, { 100, 409, 60, 60 }, hidden (26), rotary, 0, false },
    { ParameterIndex::room, "Wet Gain", { 172, 383, 44, 26 }, { 172, 409, 44, 44 }, hidden (26), rotary, 0, false },
    { ParameterIndex::size, "Size", { 226, 383, 44, 26 }, { 226, 409, 44, 44 }, hidden (26), rotary, 0, false },
    { ParameterIndex::roomfilt, "Bright", { 280, 383, 44, 26 }, { 280, 409, 44, 44 }, hidden (26), rotary, 0, false },
    { ParameterIndex::drytrig, "Dry Trig", { 215, 455, 114, 16 }, { 215, 471, 114, 18 }, hidden (16), horizontal, 0, false },
    { ParameterIndex::hp2hz, "HP-24", { 345, 383, 60, 26 }, { 345, 409, 60, 60 }, hidden (16), rotary, 0, false },
    { ParameterIndex::output, "Level", { 398, 383, 62, 26 }, { 410, 409, 38, 78 }, hidden (16), vertical, 0xff000000, false },
    { ParameterIndex::chaos, "Self-mod", { 489, 383, 60, 16 }, { 489, 399, 60, 76 }, below (16), rotary, 0xff44ff44, false },
    { ParameterIndex::finetune, "Fine Tune", { 561, 383, 60, 16 }, { 561, 399, 60, 76 }, below (16), rotary, 0xff44ff44, false },
    { ParameterIndex::glide, "Smoothing", { 633, 383, 60, 16 }, { 633, 399, 60, 60 }, hidden (16), rotary, 0xff44ff44, false },
    { ParameterIndex::bend, "Auto Bend", { 705, 383, 60, 16 }, { 705, 399, 60, 60 }, hidden (16), rotary, 0xff44ff44, false },
    { ParameterIndex::ntonrndmute, "Rand Mute", { 777, 383, 60, 16 }, { 777, 399, 60, 76 }, below (16), rotary, 0xffaa0000, true },
    { ParameterIndex::KTt1, "KT Tuner", { 22, 579, 60, 26 }, { 22, 595, 60, 76 }, below (16), rotary, 0, true },
    { ParameterIndex::KTdamp, "KT Damp", { 108, 579, 60, 26 }, { 108, 595, 60, 76 }, below (16), rotary, 0, true },
    { ParameterIndex::KThit, "KT Exciter", { 194, 579, 60, 26 }, { 194, 595, 60, 76 }, below (16), rotary, 0, true },
    { ParameterIndex::compmixgain, "Makeup Gain", { 489, 528, 62, 16 }, { 489, 544, 62, 78 }, below (16), rotary, 0, false },
    { ParameterIndex::compmixratio, "Comp Ratio", { 569, 528, 62, 16 }, { 569, 544, 62, 78 }, below (16), rotary, 0, false },
    { ParameterIndex::compmixamount, "Comp Threshold", { 649, 528, 62, 16 }, { 649, 544, 62, 78 }, below (16), rotary, 0, false },
    { ParameterIndex::convowet, "Diffuser", { 769, 528, 62, 16 }, { 769, 544, 62, 62 }, hidden (16), rotary, 0, false },
};

// Rotary breaks out of the switch and falls to the final return, as would any value outside the
// enum.
juce::Slider::SliderStyle sliderStyleOf (Style style)
{
    switch (style)
    {
        case vertical: return juce::Slider::LinearVertical;
        case horizontal: return juce::Slider::LinearHorizontal;
        case rotary: break;
    }
    return juce::Slider::RotaryHorizontalVerticalDrag;
}

// Builds a left-button mouse event at the centre of target, so a knob's mouse handlers can be
// called directly with no window or real pointer; the left-button flag is added to the given
// modifiers, so Alt arrives as Alt plus left, and clicks is 2 for a double-click.
juce::MouseEvent clickOn (juce::Component& target, juce::ModifierKeys modifiers, int clicks)
{
    const auto centre = target.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // Event and original component are both target; the mouse-down time and position equal the
    // event's own, with default pressure and zero orientation, rotation and tilt.
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, centre, now, clicks, false };
}

// The panel's child of type T that matches; nullptr when there is none.
template <typename T, typename Matches>
T* findChild (juce::Component& panel, Matches matches)
{
    // Scans only the direct children, in order, and returns the first one of type T that matches;
    // the cast filters the type before matches is called.
    for (auto* child : panel.getChildren())
        if (auto* found = dynamic_cast<T*> (child); found != nullptr && matches (*found))
            return found;
    // Reached when no child passes both the type and the predicate.
    return nullptr;
}

// The knob or slider of a parameter: every bound control carries the
// parameter's ID as its component ID.
SliderKnob* knobOf (juce::Component& panel, ParameterIndex parameter)
{
    // Returns nullptr both when no child carries the ID and when the child with it is not a
    // SliderKnob, such as a toggle.
    return dynamic_cast<SliderKnob*> (panel.findChildWithID (parameterRecord (parameter).paramID));
}

// A knob's caption lies right below it.
NameDisplay* captionOf (juce::Component& panel, SliderKnob& knob)
{
    // Relies on each caption being added as the child just before its knob; for a knob at child 0
    // the index is -1, out of range, which the framework answers with nullptr.
    return dynamic_cast<NameDisplay*> (panel.getChildComponent (panel.getIndexOfChildComponent (&knob) - 1));
}

// A demo file of four quarter notes at 0.5 s each and a loop of 2 s.
void writeDemoFile (const juce::File& file)
{
    // Times are in ticks at 96 per quarter note; the tempo the player applies turns them into
    // seconds.
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 4; ++beat)
    {
        // Each note starts on its beat and stops half a beat later: beat 2 is on at tick 192 and
        // off at 240, giving four note-ons and four note-offs.
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), beat * 96);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), beat * 96 + 48);
    }
    // The end marker at tick 384 closes the fourth beat, which sets the length of the loop.
    track.addEvent (juce::MidiMessage::endOfTrack(), 4 * 96);
    juce::MidiFile midi;
    // Must match the 96 used for the timestamps above, or every note lands at another time.
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    // A fatal assertion here only leaves this helper; the calling test goes on with whatever file
    // exists.
    ASSERT_TRUE (out.openedOk());
    midi.writeTo (out);
}

// Each test gets a fresh rig and opens the editor itself, so a test can set a parameter before the
// panel is built.
class PanelTest : public ::testing::Test
{
protected:
    EditorRig rig;
};

// Catches a control in the wrong place, with the wrong caption, style, text
// box, colour or component ID, bound to the wrong parameter, or made out of
// order (which changes what lies above what).
TEST_F (PanelTest, EveryKnobAndSliderFollowsTheLayout)
{
    // The knobs, captions, toggles and frames are direct children of this section.
    auto& panel = rig.openEditor().getMainSection();
    // The colour a row with background 0 must show.
    const auto widgetBackground = MoravenLookAndFeel_V1::getPanelColourScheme()
                                      .getUIColour (MoravenLookAndFeel_V1::ColourScheme::widgetBackground);
    // Starts below any child index, so the first caption always passes the order check.
    int previousChild = -1;

    for (const auto& row : knobRows)
    {
        SCOPED_TRACE (row.caption);
        const auto& record = parameterRecord (row.parameter);
        auto* knob = knobOf (panel, row.parameter);
        // A missing knob or caption ends the test, since everything after dereferences them.
        ASSERT_NE (nullptr, knob);
        auto* caption = captionOf (panel, *knob);
        ASSERT_NE (nullptr, caption);

        EXPECT_EQ (juce::String (row.caption), caption->getText());
        EXPECT_EQ (row.captionBounds, caption->getBounds());
        EXPECT_EQ (row.controlBounds, knob->getBounds());
        EXPECT_EQ (sliderStyleOf (row.style), knob->getSliderStyle());
        EXPECT_EQ (row.textBox.below ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, knob->getTextBoxPosition());
        EXPECT_EQ (row.textBox.height, knob->getTextBoxHeight());
        // No text box may be editable, even a shown one.
        EXPECT_TRUE (knob->isTextBoxEditable() == false);
        EXPECT_EQ (juce::Colour (row.background != 0 ? row.background : widgetBackground.getARGB()),
                   knob->findColour (juce::Slider::backgroundColourId));
        // Any outline around the text box must be fully transparent.
        EXPECT_EQ (juce::Colour (0x00000000), knob->findColour (juce::Slider::textBoxOutlineColourId));
        // Checked on the text for the knob's current value, whatever that value is.
        EXPECT_EQ (row.percent, knob->getTextFromValue (knob->getValue()).endsWith (" %"));

        // Bound: the knob shows the parameter's range and follows its value.
        EXPECT_DOUBLE_EQ (record.minValue, knob->getMinimum());
        // The knob's range must be the parameter's own minimum and maximum.
        EXPECT_DOUBLE_EQ (record.maxValue, knob->getMaximum());
        // The knob is read right after rig.set, with no separate message delivery in the test, so
        // the value must reach it within that call.
        rig.set (record.paramID, (float) record.maxValue);
        // Tolerance of 1e-6 allows for the float-to-double round trip of the maximum.
        EXPECT_NEAR (record.maxValue, knob->getValue(), 1e-6);

        // Each caption must come after the previous row's knob: with that knob at child 5, this
        // caption has to be child 6 or later, so the pairs are made in table order.
        const int captionChild = panel.getIndexOfChildComponent (caption);
        EXPECT_LT (previousChild, captionChild);
        // Remembers the knob, not the caption, so the next caption must lie above both.
        previousChild = panel.getIndexOfChildComponent (knob);
    }
}

// Catches a control made for a parameter the panel does not show, or a toggle
// in the wrong place, unbound, or with the wrong text.
TEST_F (PanelTest, TogglesAndParametersWithoutControls)
{
    auto& panel = rig.openEditor().getMainSection();

    // These parameters must have neither a knob nor a caption bearing the parameter's name; some
    // of them have toggles instead.
    for (const auto parameter : { ParameterIndex::sjvalue, ParameterIndex::ap1filter, ParameterIndex::arenv, ParameterIndex::atk,
                                  ParameterIndex::midnode, ParameterIndex::rflct, ParameterIndex::rimhs, ParameterIndex::revmode })
    {
        const auto& record = parameterRecord (parameter);
        EXPECT_EQ (nullptr, knobOf (panel, parameter)) << record.paramID;
        EXPECT_EQ (nullptr, findChild<NameDisplay> (panel, [&] (NameDisplay& caption) { return caption.getText() == record.name; }))
            << record.paramID;
    }
    // No child at all, toggle included, may carry the ID of these table entries.
    for (int index : { 3, 5, 19, 20 })
        EXPECT_EQ (nullptr, panel.findChildWithID (kParameterTable[index].paramID)) << index;

    // letter is compared with the toggle's showLetter flag.
    struct ToggleRow { const char* id; Rect bounds; const char* text; bool letter; };
    const ToggleRow toggles[] = {
        { "midnode", { 232, 32, 60, 24 }, "Middle Node", false },
        { "rflct", { 232, 76, 60, 24 }, "Phase inv.", false },
        { "rimhs", { 22, 210, 46, 26 }, "LP", true },
        { "revmode", { 178, 468, 34, 12 }, "FDN", false },
        { "loop", { 280, 631, 60, 16 }, "LOOP", false },
    };
    for (const auto& row : toggles)
    {
        SCOPED_TRACE (row.id);
        auto* toggle = dynamic_cast<ClickToggle*> (panel.findChildWithID (row.id));
        ASSERT_NE (nullptr, toggle);
        EXPECT_EQ (row.bounds, toggle->getBounds());
        EXPECT_EQ (juce::String (row.text), toggle->getButtonText());
        EXPECT_EQ (row.letter, toggle->showLetter);
        // "loop" is checked for place and text only; the set-and-read binding check is skipped for
        // it.
        if (juce::String (row.id) == "loop")
            continue;
        // Setting the parameter to 1 and then 0 must flip the toggle each way.
        rig.set (row.id, 1.0f);
        EXPECT_TRUE (toggle->getToggleState());
        rig.set (row.id, 0.0f);
        EXPECT_FALSE (toggle->getToggleState());
    }
}

// Catches a frame with the wrong title, place or colours, and misplaced or
// misconfigured meter, keyboard and demo block.
TEST_F (PanelTest, GroupsMeterKeyboardAndDemoBlock)
{
    auto& panel = rig.openEditor().getMainSection();

    // centred picks centredBottom over left for the title; ownColours picks the blue title and
    // outline pair instead of the off-white and dark grey pair.
    struct GroupRow { const char* title; Rect bounds; bool centred; bool ownColours; };
    const GroupRow groups[] = {
        { "WGs Mesh nodes and ratios", { 152, -2, 298, 150 }, true, true },
        { "Membrane damping filters", { 12, 190, 210, 172 }, false, true },
        { "Mallet impulse / Exciter", { 227, 190, 647, 172 }, false, true },
        { "Equalizer + Extra Resonators", { 12, 363, 462, 143 }, false, true },
        { "Resonators", { 162, 377, 178, 118 }, true, false },
        { "Macros and Extra Controls", { 479, 363, 395, 143 }, false, true },
        { "Demo", { 271, 588, 158, 92 }, false, false },
    };
    for (const auto& row : groups)
    {
        SCOPED_TRACE (row.title);
        // Groups are found by title; with two of the same title only the first is checked.
        auto* group = findChild<juce::GroupComponent> (panel, [&] (juce::GroupComponent& g) { return g.getText() == row.title; });
        ASSERT_NE (nullptr, group);
        EXPECT_EQ (row.bounds, group->getBounds());
        EXPECT_EQ (row.centred ? juce::Justification::centredBottom : juce::Justification::left,
                   group->getTextLabelPosition().getFlags());
        EXPECT_EQ (juce::Colour (row.ownColours ? 0xaabbddff : 0xffffffee), group->findColour (juce::GroupComponent::textColourId));
        EXPECT_EQ (juce::Colour (row.ownColours ? 0x88bbddff : 0xff222222), group->findColour (juce::GroupComponent::outlineColourId));
    }

    auto* meter = panel.getLevelMeter();
    ASSERT_NE (nullptr, meter);
    EXPECT_EQ (Rect (450, 413, 8, 70), meter->getBounds());
    EXPECT_EQ (juce::Slider::LinearBarVertical, meter->getSliderStyle());
    EXPECT_EQ (juce::Slider::NoTextBox, meter->getTextBoxPosition());
    // Both start true so a getter that wrote nothing would fail; the meter must ignore clicks on
    // itself and its children.
    bool clicks = true, childClicks = true;
    meter->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);
    // A skew of 0.1 gives small values a long stretch of the bar.
    EXPECT_DOUBLE_EQ (0.1, meter->getSkewFactor());

    // The first keyboard child of any kind is taken.
    auto* keyboard = findChild<juce::MidiKeyboardComponent> (panel, [] (auto&) { return true; });
    ASSERT_NE (nullptr, keyboard);
    EXPECT_EQ (Rect (15, 518, 442, 60), keyboard->getBounds());
    EXPECT_EQ (1, keyboard->getMidiChannel());
    // Keys 36 to 84 are playable, and the view starts at 48.
    EXPECT_EQ (36, keyboard->getRangeStart());
    EXPECT_EQ (84, keyboard->getRangeEnd());
    EXPECT_EQ (48, keyboard->getLowestVisibleKey());
    EXPECT_FLOAT_EQ (38.0f, keyboard->getKeyWidth());
    EXPECT_EQ (juce::Colour (0xaa001105), keyboard->findColour (juce::MidiKeyboardComponent::whiteNoteColourId));

    EXPECT_EQ (Rect (312, 126, 120, 24), panel.getEngineStatsLabel().getBounds());
    EXPECT_EQ (Rect (360, 611, 60, 60), panel.getSpeedKnob()->getBounds());
    auto* speedName = findChild<NameDisplay> (panel, [] (NameDisplay& caption) { return caption.getText() == "Speed"; });
    ASSERT_NE (nullptr, speedName);
    EXPECT_EQ (Rect (360, 597, 60, 16), speedName->getBounds());
    // The speed knob starts at 0.2 and moves in steps of 0.1.
    EXPECT_DOUBLE_EQ (0.2, panel.getSpeedKnob()->getValue());
    EXPECT_DOUBLE_EQ (0.1, panel.getSpeedKnob()->getInterval());
    // These frames are rectangles the panel reports, not components.
    EXPECT_EQ (Rect (434, 212, 136, 110), panel.getNoiseReleaseFrame());
    EXPECT_EQ (Rect (484, 523, 232, 104), panel.getCompressorFrame());
}

// Catches a panel that does not install its look-and-feel for every window,
// with the panel's colours and typeface, or leaves it installed once deleted.
TEST_F (PanelTest, InstallsTheLookAndFeelForEveryWindowWhileItLives)
{
    auto& panel = rig.openEditor().getMainSection();
    // The framework's default look-and-feel, used by every window without its own.
    auto& installed = juce::Desktop::getInstance().getDefaultLookAndFeel();
    EXPECT_EQ (&panel.getPanelLookAndFeel(), &installed);
    EXPECT_TRUE (panel.getPanelLookAndFeel().getCurrentColourScheme() == MoravenLookAndFeel_V1::getPanelColourScheme());
    // The default Font must resolve to the panel's typeface, so text drawn anywhere with a plain
    // Font uses it.
    EXPECT_EQ (getPanelTypeface()->getName(), juce::Font().getTypefacePtr()->getName());

    // Deleting the editor deletes the panel; afterwards no instance of the panel's look-and-feel
    // may remain the default.
    rig.editor.reset();
    EXPECT_EQ (nullptr, dynamic_cast<MoravenLookAndFeel_V1*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()));
}

// Catches the rim-filter toggle and the "dB HS" control not following
// "rimhs" from every source, and the first update running before the "dB HS"
// knob exists (a crash, or a knob left opaque with the low-pass chosen).
TEST_F (PanelTest, RimFilterToggleFollowsItsParameterFromAnywhere)
{
    // Set before the editor exists, so the first update runs while the panel is built, with the
    // low-pass chosen.
    rig.set ("rimhs", 0.0f);
    rig.openEditor();

    // Looked up on every call, because the panel is rebuilt below and an earlier pointer would
    // dangle.
    const auto rimFilterToggle = [&] { return dynamic_cast<ClickToggle*> (rig.panel().findChildWithID ("rimhs")); };
    const auto expectShelf = [&] (bool highShelf)
    {
        auto& panel = rig.panel();
        auto* knob = knobOf (panel, ParameterIndex::hs1dB);
        ASSERT_NE (nullptr, rimFilterToggle());
        ASSERT_NE (nullptr, knob);
        EXPECT_EQ (juce::String (highShelf ? "HS" : "LP"), rimFilterToggle()->getButtonText());
        // With the low-pass chosen the knob and its caption are dimmed to half alpha; the high
        // shelf shows them opaque.
        EXPECT_NEAR (highShelf ? 1.0f : 0.5f, knob->getAlpha(), 0.005);
        EXPECT_NEAR (highShelf ? 1.0f : 0.5f, captionOf (panel, *knob)->getAlpha(), 0.005);
    };
    expectShelf (false);

    rig.set ("rimhs", 1.0f); // a preset, the host or a state restore
    expectShelf (true);

    // The click is posted as a message, so it takes effect only once pending messages are
    // delivered.
    rimFilterToggle()->triggerClick(); // the user
    deliverPendingMessages();
    // A click from 1 must write 0 to the parameter, not only change the toggle.
    EXPECT_EQ (0.0f, rig.value ("rimhs"));
    expectShelf (false);

    // Rebuilding with 1 already set checks that the first update also shows the high shelf.
    rig.editor.reset();
    rig.set ("rimhs", 1.0f);
    rig.openEditor();
    expectShelf (true);
}

// Catches a knob that does not return to its parameter's default on a
// double-click or an Alt-click.
TEST_F (PanelTest, DoubleClickAndAltClickReturnToTheDefault)
{
    auto& panel = rig.openEditor().getMainSection();

    for (const auto& row : knobRows)
    {
        SCOPED_TRACE (row.caption);
        const auto& record = parameterRecord (row.parameter);
        auto* knob = knobOf (panel, row.parameter);
        ASSERT_NE (nullptr, knob);
        // A value at one end of the range that differs from the default: with default 0 on a 0 to
        // 1 range it is 1; with the default at the maximum it is the minimum.
        const float away = record.defaultValue == record.maxValue ? (float) record.minValue : (float) record.maxValue;

        rig.set (record.paramID, away);
        // The handler is called directly, with a two-click event.
        knob->mouseDoubleClick (clickOn (*knob, {}, 2));
        EXPECT_NEAR (record.defaultValue, rig.value (record.paramID), 1e-4);

        rig.set (record.paramID, away);
        // Alt-down then up; by the time mouseUp returns the parameter must be back at its default.
        knob->mouseDown (clickOn (*knob, juce::ModifierKeys::altModifier, 1));
        knob->mouseUp (clickOn (*knob, juce::ModifierKeys::altModifier, 1));
        EXPECT_NEAR (record.defaultValue, rig.value (record.paramID), 1e-4);
    }
}

// Catches a speed knob that does not set the tempo, does not restart the
// sequence, or touches the player before it is first moved.
TEST_F (PanelTest, SpeedKnobSetsTheTempoAndRestartsTheDemo)
{
    // Written before the editor opens, so the demo player finds this file in the rig's data
    // folder.
    writeDemoFile (rig.dataFolder.getChildFile ("rools1.mid"));
    auto& panel = rig.openEditor().getMainSection();
    auto& player = *panel.getDemoPlayer();
    // Eight events: the four note-ons and four note-offs.
    ASSERT_EQ (8, player.getNoteEvents().size());
    // 2.0 is not what a knob at 0.2 would give (2.08 by the mapping below), so the player must be
    // untouched until the knob first moves.
    EXPECT_DOUBLE_EQ (2.0, player.tempoFactor.load());

    // Fifty ticks must add up to 250 ms, 5 ms each, and move past at least one event, so a restart
    // below is visible.
    for (int tick = 0; tick < 50; ++tick)
        player.runOneTick();
    ASSERT_EQ (250, player.elapsedMs.load());
    ASSERT_GT (player.eventIndex.load(), 0);

    // Tempo falls linearly with speed as 2.5 − 2.1 × speed: speed 0.5 gives 2.5 − 1.05 = 1.45.
    const struct { double speed, tempo; } speeds[] = { { 0.0, 2.5 }, { 0.5, 1.45 }, { 1.0, 0.4 } };
    for (const auto& s : speeds)
    {
        // A synchronous notification runs the knob's callback before the checks that follow.
        panel.getSpeedKnob()->setValue (s.speed, juce::sendNotificationSync);
        EXPECT_NEAR (s.tempo, player.tempoFactor.load(), 1e-12);
        EXPECT_EQ (0, player.eventIndex.load());
        EXPECT_EQ (0, player.elapsedMs.load());
        // Two ticks move the player on again, so the next speed's reset to zero is seen, not left
        // over.
        player.runOneTick();
        player.runOneTick();
    }
}

// Catches a "LOOP" toggle that does not start and stop the demo, or leaves a
// note of the demo hanging.
TEST_F (PanelTest, LoopToggleStartsAndStopsTheDemo)
{
    writeDemoFile (rig.dataFolder.getChildFile ("rools1.mid"));
    auto& panel = rig.openEditor().getMainSection();
    auto& player = *panel.getDemoPlayer();
    auto* loop = dynamic_cast<ClickToggle*> (panel.findChildWithID ("loop"));
    ASSERT_NE (nullptr, loop);

    // The first click must start the demo, once its message has been delivered.
    loop->triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (player.isPlaying());

    // A note held on the keyboard state when the demo stops; after stopping, every note on channel
    // 1 must be off.
    panel.getKeyboardState().noteOn (1, 64, 1.0f);
    loop->triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (player.isPlaying());
    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE (panel.getKeyboardState().isNoteOn (1, note)) << note;
}

} // namespace
} // namespace tavrelin::test
