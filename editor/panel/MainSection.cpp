/*
 * Builds and tears down the instrument panel. The constructor installs the look-and-feel and the
 * embedded typeface, then createControls places the controls, and each knob or toggle is tied to
 * its parameter through an attachment. Knobs, captions and attachments live in arrays indexed by
 * at(), so one parameter's knob, caption and attachment share one slot. The loop toggle and speed
 * knob of the demo block drive the MIDI file player, which is handed the same keyboard state that
 * the on-screen keyboard uses and the panel listens to.
 */
#include "editor/panel/MainSection.h"

#include "editor/EditorStyle.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/demo/MidiFilePlayer.h"
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/SliderKnob.h"
#include "processor/TavrelinAudioProcessor.h"

#include <EditorAssets.h>

namespace tavrelin
{

juce::Typeface::Ptr getPanelTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (EditorAssets::Quillet_ttf, (size_t) EditorAssets::Quillet_ttfSize);
}

// panelTypeface is declared before captionFont, so it is initialised first and the caption font
// can be built from it here. Swapping their declarations would build the font from a typeface not
// yet made.
MainSection::MainSection (juce::AudioProcessorValueTreeState& state, TavrelinAudioProcessor& owner)
    : panelTypeface (getPanelTypeface()),
      captionFont (juce::Font (panelTypeface).withHeight (16.0f)),
      apvts (state),
      processor (&owner)
{
    lookAndFeel = std::make_unique<MoravenLookAndFeel_V1>();
    // As the desktop default, this look-and-feel draws every window, not only this panel's
    // children. The panel owns it, so it lives exactly as long as the panel.
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());
    lookAndFeel->setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    lookAndFeel->setDefaultSansSerifTypeface (panelTypeface);

    createControls();

    // Ticks every 60 ms, about 16 times a second.
    startTimer (60);

    // Only these five frames are given the panel's title and outline colours here.
    for (auto* group : { &meshGroup, &dampingGroup, &malletGroup, &equalizerGroup, &macrosGroup })
        group->setColour (juce::GroupComponent::textColourId, editorColours::groupTitle);
    for (auto* group : { &meshGroup, &dampingGroup, &malletGroup, &equalizerGroup, &macrosGroup })
        group->setColour (juce::GroupComponent::outlineColourId, editorColours::groupOutline);
}

MainSection::~MainSection()
{
    // Nothing that can call back into the panel may outlive the parts it uses:
    // the timer and the keyboard listener go first, then the demo player's
    // thread, then the keyboard and its state.
    stopTimer();
    keyboardState.removeListener (this);
    loopToggle.reset();
    demoPlayer.reset();
    keyboard.reset();

    // An attachment touches its control when it is released.
    for (auto& attachment : buttonAttachments)
        attachment.reset();
    for (auto& attachment : sliderAttachments)
        attachment.reset();

    speedName.reset();
    speedKnob.reset();
    levelMeter.reset();
    rimFilterToggle.reset();
    fdnToggle.reset();
    middleNodeToggle.reset();
    phaseInvToggle.reset();
    for (auto& name : knobNames)
        name.reset();
    for (auto& knob : knobs)
        knob.reset();
}

void MainSection::createCaption (ParameterIndex parameter, juce::Rectangle<int> bounds)
{
    // Replaces whatever caption the slot held. A row with empty bounds, such as the damping "LP"
    // row, still gets a caption object with no area, so a null check on the slot finds one.
    knobNames[at (parameter)] = std::make_unique<NameDisplay>();
    auto& name = *knobNames[at (parameter)];
    name.setBounds (bounds);
    name.setFont (captionFont);
    name.setMinimumHorizontalScale (0.5f);
    name.setText (parameterRecord (parameter).name, juce::dontSendNotification);
    addAndMakeVisible (name);
}

void MainSection::createKnob (const KnobRow& row)
{
    createCaption (row.parameter, row.captionBounds);
    // Of the rows in the table, only hs1dB is clipped. updateRimFilterControls sets it to half
    // alpha whenever the rim filter is low-pass.
    if (row.captionClipped)
        knobNames[at (row.parameter)]->setPaintingIsUnclipped (false);

    // An attachment touches its knob when it is released, so a knob made
    // anew is not deleted under its old one.
    sliderAttachments[at (row.parameter)].reset();
    knobs[at (row.parameter)] = std::make_unique<SliderKnob>();
    auto& knob = *knobs[at (row.parameter)];
    knob.setBounds (row.knobBounds);
    // Every text box is largeKnobSize wide, whatever the knob's own width. The height comes from
    // the row, hidden boxes included.
    knob.setTextBoxStyle (row.textBox.position, true, editorGeometry::largeKnobSize, row.textBox.height);
    knob.setSliderStyle (row.style);
    // Rows given lookAndFeelColour leave this unset, so the look-and-feel's colour scheme decides
    // the background.
    if (row.background.has_value())
        knob.setColour (juce::Slider::backgroundColourId, *row.background);
    knob.setTextValueSuffix (row.valueSuffix);
    bindSlider (knob, row.parameter);
}

void MainSection::bindSlider (SliderKnob& slider, ParameterIndex parameter)
{
    const auto& record = parameterRecord (parameter);
    // The component ID is the parameter ID, which is how tests find the slider among the panel's
    // children.
    slider.setComponentID (record.paramID);
    slider.setColour (juce::Slider::textBoxOutlineColourId, editorColours::noOutline);
    // Alt with a double-click sets the slider back to the record's default value.
    slider.setDoubleClickReturnValue (true, record.defaultValue, juce::ModifierKeys::altModifier);
    addAndMakeVisible (slider);
    // The attachment is made last, after the slider is styled and shown. Assigning into a filled
    // slot would release the old attachment only after the new one exists, which is why createKnob
    // empties the slot first.
    sliderAttachments[at (parameter)] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, record.paramID, slider);
}

// Returns the toggle for the caller to keep, while its attachment stays in buttonAttachments. The
// text is passed in, so a toggle can show something other than its parameter's name, or nothing,
// as the rim filter's toggle does at first.
std::unique_ptr<ClickToggle> MainSection::createToggle (ParameterIndex parameter, juce::Rectangle<int> bounds, const juce::String& text, bool showLetter)
{
    const auto& record = parameterRecord (parameter);
    auto toggle = std::make_unique<ClickToggle>();
    toggle->setBounds (bounds);
    toggle->setComponentID (record.paramID);
    toggle->setButtonText (text);
    toggle->showLetter = showLetter;
    addAndMakeVisible (*toggle);
    buttonAttachments[at (parameter)] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, record.paramID, *toggle);
    return toggle;
}

void MainSection::createGroup (juce::GroupComponent& group, const juce::String& title, juce::Rectangle<int> bounds)
{
    group.setText (title);
    group.setBounds (bounds);
    // The frame joins as the newest child, so it lies above every control made before the call.
    addAndMakeVisible (group);
}

void MainSection::createLevelMeter()
{
    levelMeter = std::make_unique<SliderKnob>();
    auto& meter = *levelMeter;
    // An 8-by-70 bar with no parameter behind it.
    meter.setBounds (450, 413, 8, 70);
    meter.setSliderStyle (juce::Slider::LinearBarVertical);
    meter.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The framework's slider frames a bar without a text box in this colour
    // after the look-and-feel has drawn it; the meter is a plain bar.
    meter.setColour (juce::Slider::textBoxOutlineColourId, editorColours::noOutline);
    addAndMakeVisible (meter);
    meter.setRange (0.0, 1.0, 0.0);
    // The bar only displays a level; with no mouse input it cannot be dragged.
    meter.setInterceptsMouseClicks (false, false);
    meter.setPaintingIsUnclipped (true);
    // With a skew of 0.1, a level of 0.001 fills 0.001^0.1, about half the bar, so quiet levels
    // still show clearly.
    meter.setSkewFactor (0.1, false);
}

void MainSection::createKeyboard()
{
    keyboard = std::make_unique<juce::MidiKeyboardComponent> (keyboardState, juce::KeyboardComponentBase::horizontalKeyboard);
    auto& k = *keyboard;
    k.setBounds (15, 518, 442, 60);
    k.setMidiChannel (1);
    // Notes 36 to 84 can be played. At 38 px a white key, the 442 px width shows about 11 white
    // keys from note 48.
    k.setAvailableRange (36, 84);
    k.setLowestVisibleKey (48);
    k.setKeyWidth (38.0f);
    k.setBlackNoteLengthProportion (0.705f);
    k.setAvailableRange (36, 84);
    k.setLowestVisibleKey (48);
    k.setColour (juce::MidiKeyboardComponent::blackNoteColourId, editorColours::keyboardBlackNote);
    k.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, editorColours::keyboardWhiteNote);
    k.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, editorColours::keyboardKeySeparator);
    k.setColour (juce::MidiKeyboardComponent::shadowColourId, editorColours::keyboardShadow);
    k.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, editorColours::keyboardMouseOver);
    k.setColour (juce::MidiKeyboardComponent::textLabelColourId, editorColours::keyboardKeyLabel);
    addAndMakeVisible (k);
    // Added only once the keyboard exists. The destructor removes it before anything else is torn
    // down.
    keyboardState.addListener (this);
}

void MainSection::createDemoBlock()
{
    // The player gets the same state that the keyboard draws and this panel listens to.
    demoPlayer = std::make_unique<MidiFilePlayer> (keyboardState);

    loopToggle = std::make_unique<ClickToggle>();
    loopToggle->setBounds (280, 631, 60, 16);
    loopToggle->setComponentID ("loop");
    loopToggle->setButtonText ("LOOP");
    loopToggle->onClick = [this] { onLoopToggleClicked(); };
    addAndMakeVisible (*loopToggle);

    speedKnob = std::make_unique<SliderKnob>();
    speedKnob->setBounds (360, 611, 60, 60);
    addAndMakeVisible (*speedKnob);
    speedKnob->setRange (0.0, 1.0, 0.1);
    // Setting the value without notification keeps onSpeedChanged from running at construction.
    speedKnob->setValue (0.2, juce::dontSendNotification);
    speedKnob->onValueChange = [this] { onSpeedChanged(); };

    speedName = std::make_unique<NameDisplay>();
    speedName->setBounds (360, 597, 60, 16);
    speedName->setText ("Speed", juce::dontSendNotification);
    addAndMakeVisible (*speedName);

    // Loop (280,631,60,16), knob (360,611,60,60) and name (360,597,60,16) join into
    // (280,597,140,74). Expanding by 9 gives a frame of (271,588,158,92).
    const auto demoArea = loopToggle->getBounds().getUnion (speedKnob->getBounds()).getUnion (speedName->getBounds());
    createGroup (demoGroup, "Demo", demoArea.expanded (9));
}

void MainSection::updateRimFilterControls()
{
    auto* parameter = apvts.getParameter (parameterRecord (ParameterIndex::rimhs).paramID);
    // A missing parameter counts as low-pass. The normalised value of the toggle's parameter is
    // above 0 only when it is on.
    const bool highShelf = parameter != nullptr && parameter->getValue() > 0.0f;

    if (rimFilterToggle != nullptr)
        rimFilterToggle->setButtonText (highShelf ? "HS" : "LP");

    // Runs once before the "dB HS" knob exists; the panel runs it again after.
    const float alpha = highShelf ? 1.0f : 0.5f;
    if (auto* knob = knobs[at (ParameterIndex::hs1dB)].get())
        knob->setAlpha (alpha);
    if (auto* name = knobNames[at (ParameterIndex::hs1dB)].get())
        name->setAlpha (alpha);
}

void MainSection::onLoopToggleClicked()
{
    // Reads the toggle's state as it stands when the click is handled.
    if (loopToggle->getToggleState())
        demoPlayer->startPlayback();
    else
        demoPlayer->stopPlayback();
}

void MainSection::onSpeedChanged()
{
    const double speed = speedKnob->getValue();
    // Maps the knob's 0 to 1 range onto 2.5 down to 0.4. The starting 0.2 gives 0.8 × 2.1 + 0.4 =
    // 2.08.
    demoPlayer->restartAtTempo ((1.0 - speed) * 2.1 + 0.4);
}

} // namespace tavrelin
