// The panel's controls: one row per knob or slider, and between runs of rows
// the toggles, frames, meter, keyboard and demo block. They are made in this
// order, which sets their z-order: later ones lie above earlier ones.
#include "editor/panel/MainSection.h"

#include "editor/EditorStyle.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/SliderKnob.h"

#include <algorithm>
#include <iterator>

namespace tavrelin
{

namespace
{
using P = ParameterIndex;
using namespace editorColours;

// Dragging either up-down or left-right turns the knob.
constexpr auto rotary = juce::Slider::RotaryHorizontalVerticalDrag;
constexpr auto vertical = juce::Slider::LinearVertical;
constexpr auto horizontal = juce::Slider::LinearHorizontal;

// Both helpers carry a height: with a hidden box it is unused on screen, but compressorFrameAround
// still reads it.
constexpr KnobRow::TextBox below (int height) { return { juce::Slider::TextBoxBelow, height }; }
constexpr KnobRow::TextBox hidden (int height) { return { juce::Slider::NoTextBox, height }; }

// A row with this background leaves the slider's background colour to the look-and-feel.
constexpr std::nullopt_t lookAndFeelColour = std::nullopt;
// Appended to the shown value, so a value of 40 with percent reads "40 %".
constexpr const char* noSuffix = "";
constexpr const char* percent = " %";
// Names for KnobRow::captionClipped. clipped sets the caption's painting back to clipped;
// unclipped leaves it as NameDisplay makes it.
constexpr bool clipped = true, unclipped = false;

// parameter, caption bounds, knob bounds with its text box, text box, style,
// background, value suffix, caption painting.
const KnobRow knobRows[] = {
    // Membrane geometry, mesh nodes and ratios.
    { P::t1, { 22, 8, 122, 26 }, { 22, 34, 122, 148 }, below (26), rotary, knobTuningAndMacros, noSuffix, unclipped },
    { P::t2, { 162, 8, 60, 26 }, { 162, 34, 60, 86 }, below (26), rotary, knobTuningAndMacros, noSuffix, unclipped },
    { P::ratios2modes, { 312, 34, 52, 12 }, { 312, 46, 52, 78 }, below (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::rndratios, { 374, 34, 52, 12 }, { 374, 46, 52, 78 }, below (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    // Membrane damping; "LP" has no caption: the rim filter's toggle stands
    // in its place.
    { P::lp1hz, {}, { 22, 236, 46, 110 }, below (26), vertical, knobDark, noSuffix, unclipped },
    { P::hs1dB, { 68, 210, 46, 26 }, { 68, 236, 46, 110 }, below (26), vertical, lookAndFeelColour, noSuffix, clipped },
    { P::hp1Hz, { 119, 210, 46, 26 }, { 119, 236, 46, 110 }, below (26), vertical, knobDark, noSuffix, unclipped },
    { P::suspwr, { 161, 210, 54, 26 }, { 165, 236, 46, 110 }, below (26), vertical, knobFeedback, noSuffix, unclipped },
    // Mallet impulse and exciter.
    { P::hitsize, { 237, 210, 46, 26 }, { 237, 236, 46, 84 }, hidden (26), vertical, knobDark, noSuffix, unclipped },
    { P::hithard, { 284, 210, 46, 26 }, { 284, 236, 46, 84 }, hidden (26), vertical, knobDark, noSuffix, unclipped },
    { P::hittone, { 331, 210, 46, 26 }, { 331, 236, 46, 84 }, hidden (26), vertical, knobDark, noSuffix, unclipped },
    { P::hitreso, { 378, 210, 46, 26 }, { 378, 236, 46, 84 }, hidden (26), vertical, knobDark, noSuffix, unclipped },
    { P::ns, { 440, 210, 60, 26 }, { 440, 236, 60, 86 }, below (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::rls, { 504, 210, 60, 26 }, { 504, 236, 60, 60 }, hidden (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::noiselp, { 584, 210, 60, 26 }, { 584, 236, 60, 60 }, hidden (26), rotary, knobMalletFilter, noSuffix, unclipped },
    { P::pos, { 656, 210, 60, 26 }, { 656, 236, 60, 60 }, hidden (26), rotary, knobHitPlace, noSuffix, unclipped },
    { P::ntonrnd, { 728, 210, 60, 26 }, { 728, 236, 60, 86 }, below (26), rotary, knobDark, percent, unclipped },
    // Equalizer and the extra resonators.
    { P::lp2hz, { 22, 383, 60, 26 }, { 22, 409, 60, 86 }, below (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::high, { 100, 383, 60, 26 }, { 100, 409, 60, 60 }, hidden (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::room, { 172, 383, 44, 26 }, { 172, 409, 44, 44 }, hidden (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::size, { 226, 383, 44, 26 }, { 226, 409, 44, 44 }, hidden (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::roomfilt, { 280, 383, 44, 26 }, { 280, 409, 44, 44 }, hidden (26), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::drytrig, { 215, 455, 114, 16 }, { 215, 471, 114, 18 }, hidden (16), horizontal, lookAndFeelColour, noSuffix, unclipped },
    { P::hp2hz, { 345, 383, 60, 26 }, { 345, 409, 60, 60 }, hidden (16), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::output, { 398, 383, 62, 26 }, { 410, 409, 38, 78 }, hidden (16), vertical, knobDark, noSuffix, unclipped },
    // Macros and extra controls.
    { P::chaos, { 489, 383, 60, 16 }, { 489, 399, 60, 76 }, below (16), rotary, knobTuningAndMacros, noSuffix, unclipped },
    { P::finetune, { 561, 383, 60, 16 }, { 561, 399, 60, 76 }, below (16), rotary, knobTuningAndMacros, noSuffix, unclipped },
    { P::glide, { 633, 383, 60, 16 }, { 633, 399, 60, 60 }, hidden (16), rotary, knobTuningAndMacros, noSuffix, unclipped },
    { P::bend, { 705, 383, 60, 16 }, { 705, 399, 60, 60 }, hidden (16), rotary, knobTuningAndMacros, noSuffix, unclipped },
    { P::ntonrndmute, { 777, 383, 60, 16 }, { 777, 399, 60, 76 }, below (16), rotary, knobRandomMute, percent, unclipped },
    // Key tracking, below the keyboard; the captions overlap their knobs.
    { P::KTt1, { 22, 579, 60, 26 }, { 22, 595, 60, 76 }, below (16), rotary, lookAndFeelColour, percent, unclipped },
    { P::KTdamp, { 108, 579, 60, 26 }, { 108, 595, 60, 76 }, below (16), rotary, lookAndFeelColour, percent, unclipped },
    { P::KThit, { 194, 579, 60, 26 }, { 194, 595, 60, 76 }, below (16), rotary, lookAndFeelColour, percent, unclipped },
    // The compressor, framed together, and the "Diffuser" mix.
    { P::compmixgain, { 489, 528, 62, 16 }, { 489, 544, 62, 78 }, below (16), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::compmixratio, { 569, 528, 62, 16 }, { 569, 544, 62, 78 }, below (16), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::compmixamount, { 649, 528, 62, 16 }, { 649, 544, 62, 78 }, below (16), rotary, lookAndFeelColour, noSuffix, unclipped },
    { P::convowet, { 769, 528, 62, 16 }, { 769, 544, 62, 62 }, hidden (16), rotary, lookAndFeelColour, noSuffix, unclipped },
};

// The rows made by one run.
struct RowRun
{
    // Half-open range: first is made, last is the row after the run.
    const KnobRow* first;
    const KnobRow* last;

    const KnobRow* begin() const { return first; }
    const KnobRow* end() const { return last; }
};

// Around the compressor's knobs without their text boxes, and as tall as the
// box height of those rows asks.
juce::Rectangle<int> compressorFrameAround (const RowRun& compressor)
{
    // A default rectangle is empty, and getUnion with an empty rectangle returns the other one, so
    // the origin never enters the area.
    juce::Rectangle<int> area;
    for (const auto& row : compressor)
    {
        const bool withBox = row.textBox.position != juce::Slider::NoTextBox;
        // Takes off the visible text box so the frame hugs the knobs. Rows with a hidden box keep
        // their full height.
        area = area.getUnion (row.captionBounds).getUnion (row.knobBounds.withTrimmedBottom (withBox ? row.textBox.height : 0));
    }
    // For the three compressor rows the area is (489,528,222,78), so the frame is
    // (484,523,232,104). Its height comes from 2 × 16 + 72, not from the area.
    return { area.getX() - 5, area.getY() - 5, area.getWidth() + 10, 2 * compressor.first->textBox.height + 72 };
}
} // namespace

// Rows must be asked for in table order. Each call makes every row from the cursor up to and
// including the named one, and the toggles, frames and other parts are slotted between the calls.
void MainSection::createControls()
{
    const KnobRow* next = std::begin (knobRows);
    // Makes the rows up to and including the one of `last`.
    const auto createRowsThrough = [&] (ParameterIndex last)
    {
        // The search starts at the cursor. Naming a parameter that was already made, or one
        // missing from the table, fails the assertion below in debug builds.
        const auto* lastRow = std::find_if (next, std::end (knobRows), [last] (const KnobRow& row) { return row.parameter == last; });
        jassert (lastRow != std::end (knobRows));
        const RowRun run { next, lastRow + 1 };
        for (const auto& row : run)
            createKnob (row);
        // Moves the cursor past the run, so the next call starts at the following row.
        next = run.end();
        return run;
    };

    createRowsThrough (P::t2);
    // These two toggles show their parameter's name as their text.
    middleNodeToggle = createToggle (P::midnode, { 232, 32, 60, 24 }, parameterRecord (P::midnode).name, false);
    phaseInvToggle = createToggle (P::rflct, { 232, 76, 60, 24 }, parameterRecord (P::rflct).name, false);
    createRowsThrough (P::rndratios);
    engineStatsLabel.setBounds (312, 126, 120, 24);
    addAndMakeVisible (engineStatsLabel);
    createGroup (meshGroup, "WGs Mesh nodes and ratios", { 152, -2, 298, 150 });
    meshGroup.setTextLabelPosition (juce::Justification::centredBottom);

    createGroup (dampingGroup, "Membrane damping filters", { 12, 190, 210, 172 });
    createRowsThrough (P::lp1hz);
    // Made with no text. The call just below sets "HS" or "LP" from the parameter's current value.
    rimFilterToggle = createToggle (P::rimhs, { 22, 210, 46, 26 }, {}, true);
    // Follows every state change of the button, so the text and the dimming keep up with it.
    rimFilterToggle->onStateChange = [this] { updateRimFilterControls(); };
    updateRimFilterControls();
    createRowsThrough (P::suspwr);
    // The "dB HS" knob it dims exists only now.
    updateRimFilterControls();

    // The width runs from x 227 to the panel's right edge.
    createGroup (malletGroup, "Mallet impulse / Exciter", { 227, 190, editorGeometry::panelWidth - 227, 172 });
    createRowsThrough (P::ntonrnd);
    // ns (440,236,60,86) and rls (504,236,60,60) join into (440,236,124,86). The frame is
    // (434,212,136,110), raised 24 px to take in their captions.
    const auto noiseAndRelease = knobs[at (P::ns)]->getBounds().getUnion (knobs[at (P::rls)]->getBounds());
    noiseReleaseFrame = { noiseAndRelease.getX() - 6, noiseAndRelease.getY() - 24,
                          noiseAndRelease.getWidth() + 12, noiseAndRelease.getHeight() + 24 };

    createGroup (equalizerGroup, "Equalizer + Extra Resonators", { 12, 363, 462, 143 });
    createRowsThrough (P::drytrig);
    fdnToggle = createToggle (P::revmode, { 178, 468, 34, 12 }, "FDN", false);
    // Made after the room, size, filter and dry rows and the FDN toggle, so it lies above them.
    createGroup (resonatorsGroup, "Resonators", { 162, 377, 178, 118 });
    resonatorsGroup.setTextLabelPosition (juce::Justification::centredBottom);
    createRowsThrough (P::output);
    createLevelMeter();

    createGroup (macrosGroup, "Macros and Extra Controls", { 479, 363, editorGeometry::panelWidth - 479, 143 });
    createRowsThrough (P::ntonrndmute);

    // Made before the key-tracking rows, so those knobs lie above the keyboard where they meet.
    createKeyboard();
    createRowsThrough (P::KThit);

    createDemoBlock();

    // The run returned by the lambda is exactly the three compressor rows, which is the input the
    // frame helper needs.
    compressorFrame = compressorFrameAround (createRowsThrough (P::compmixamount));
    createRowsThrough (P::convowet);
    // In debug builds, checks that every row in the table was made.
    jassert (next == std::end (knobRows));
}

} // namespace tavrelin
