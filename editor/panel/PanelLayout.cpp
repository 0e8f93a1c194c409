// The panel's controls, one statement per layout row, in the order that sets
// their z-order: later rows lie above earlier ones. Knob bounds are given
// without their text box; createKnob adds its height.
#include "editor/panel/MainSection.h"

#include "editor/EditorStyle.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/SliderKnob.h"

namespace tavrelin
{

namespace
{

void makeVertical (SliderKnob* knob) { knob->setSliderStyle (juce::Slider::LinearVertical); }
void setBackground (SliderKnob* knob, juce::Colour colour) { knob->setColour (juce::Slider::backgroundColourId, colour); }
} // namespace

void MainSection::createControls()
{
    // Membrane geometry, mesh nodes and ratios.
    createKnob (ParameterIndex::t1, { 22, 8, 122, 26 }, { 22, 34, editorGeometry::largeKnobSize, editorGeometry::largeKnobSize }, true);
    createKnob (ParameterIndex::t2, { 162, 8, 60, 26 }, { 162, 34, knobSize, knobSize }, true);
    middleNodeToggle = createToggle (ParameterIndex::midnode, { 232, 32, 60, 24 }, parameterRecord (ParameterIndex::midnode).name, false);
    phaseInvToggle = createToggle (ParameterIndex::rflct, { 232, 76, 60, 24 }, parameterRecord (ParameterIndex::rflct).name, false);
    createKnob (ParameterIndex::ratios2modes, { 312, 34, 52, 12 }, { 312, 46, 52, 52 }, true);
    createKnob (ParameterIndex::rndratios, { 374, 34, 52, 12 }, { 374, 46, 52, 52 }, true);
    engineStatsLabel.setBounds (312, 126, 120, 24);
    addAndMakeVisible (engineStatsLabel);
    createGroup (meshGroup, "WGs Mesh nodes and ratios", { 152, -2, 298, 150 });
    meshGroup.setTextLabelPosition (juce::Justification::centredBottom);

    // Membrane damping.
    const int narrow = narrowWidth - 8;
    createGroup (dampingGroup, "Membrane damping filters", { 12, 190, 210, 172 });
    auto* lowpass = createKnob (ParameterIndex::lp1hz, {}, { 22, 236, narrow, 84 }, true);
    makeVertical (lowpass);
    setBackground (lowpass, editorColours::knobDark);
    rimFilterToggle = createToggle (ParameterIndex::rimhs, { 22, 210, narrow, 26 }, {}, true);
    rimFilterToggle->onStateChange = [this] { updateRimFilterControls(); };
    updateRimFilterControls();
    makeVertical (createKnob (ParameterIndex::hs1dB, { 68, 210, narrow, 26 }, { 68, 236, narrow, 84 }, true));
    // This caption is often half transparent, and a translucent component
    // that paints unclipped composites a layer the size of the whole panel.
    knobNames[at (ParameterIndex::hs1dB)]->setPaintingIsUnclipped (false);
    updateRimFilterControls();
    auto* mainHighpass = createKnob (ParameterIndex::hp1Hz, { 119, 210, narrow, 26 }, { 119, 236, narrow, 84 }, true);
    makeVertical (mainHighpass);
    setBackground (mainHighpass, editorColours::knobDark);
    makeVertical (createKnob (ParameterIndex::suspwr, { 165, 210, narrow, 26 }, { 165, 236, narrow, 84 }, true));
    knobNames[at (ParameterIndex::suspwr)]->setBounds (knobNames[at (ParameterIndex::suspwr)]->getBounds().withX (161).withWidth (narrow + 8));

    // Mallet impulse and exciter.
    createGroup (malletGroup, "Mallet impulse / Exciter", { 227, 190, editorGeometry::panelWidth - 227, 172 });
    createKnob (ParameterIndex::hitsize, { 237, 210, narrow, 26 }, { 237, 236, narrow, 84 }, false);
    createKnob (ParameterIndex::hithard, { 284, 210, narrow, 26 }, { 284, 236, narrow, 84 }, false);
    createKnob (ParameterIndex::hittone, { 331, 210, narrow, 26 }, { 331, 236, narrow, 84 }, false);
    createKnob (ParameterIndex::hitreso, { 378, 210, narrow, 26 }, { 378, 236, narrow, 84 }, false);
    createKnob (ParameterIndex::ns, { 440, 210, knobSize, 26 }, { 440, 236, knobSize, knobSize }, true);
    createKnob (ParameterIndex::rls, { 504, 210, knobSize, 26 }, { 504, 236, knobSize, knobSize }, false);
    setBackground (createKnob (ParameterIndex::noiselp, { 584, 210, knobSize, 26 }, { 584, 236, knobSize, knobSize }, false), editorColours::knobMalletFilter);
    setBackground (createKnob (ParameterIndex::pos, { 656, 210, knobSize, 26 }, { 656, 236, knobSize, knobSize }, false), editorColours::knobHitPlace);
    setBackground (createKnob (ParameterIndex::ntonrnd, { 728, 210, knobSize, 26 }, { 728, 236, knobSize, knobSize }, true), editorColours::knobDark);
    const auto noiseAndRelease = knobs[at (ParameterIndex::ns)]->getBounds().getUnion (knobs[at (ParameterIndex::rls)]->getBounds());
    noiseReleaseFrame = { noiseAndRelease.getX() - 6, noiseAndRelease.getY() - 24,
                          noiseAndRelease.getWidth() + 12, noiseAndRelease.getHeight() + 24 };

    // Equalizer and the extra resonators.
    createGroup (equalizerGroup, "Equalizer + Extra Resonators", { 12, 363, 462, 143 });
    createKnob (ParameterIndex::lp2hz, { 22, 383, knobSize, 26 }, { 22, 409, knobSize, knobSize }, true);
    createKnob (ParameterIndex::high, { 100, 383, knobSize, 26 }, { 100, 409, knobSize, knobSize }, false);
    createKnob (ParameterIndex::room, { 172, 383, 44, 26 }, { 172, 409, 44, 44 }, false);
    createKnob (ParameterIndex::size, { 226, 383, 44, 26 }, { 226, 409, 44, 44 }, false);
    createKnob (ParameterIndex::roomfilt, { 280, 383, 44, 26 }, { 280, 409, 44, 44 }, false);
    createHorizontalSlider (ParameterIndex::drytrig, { 215, 455, 114, 16 }, { 215, 471, 114, 18 });
    fdnToggle = createToggle (ParameterIndex::revmode, { 178, 468, 34, 12 }, "FDN", false);
    createGroup (resonatorsGroup, "Resonators", { 162, 377, 178, 118 });
    resonatorsGroup.setTextLabelPosition (juce::Justification::centredBottom);
    createKnob (ParameterIndex::hp2hz, { 345, 383, knobSize, 26 }, { 345, 409, knobSize, knobSize }, false);
    createKnob (ParameterIndex::output, { 398, 383, 62, 26 }, { 410, 409, narrow - 8, tallSliderHeight }, false);
    createLevelMeter();

    // Macros and extra controls.
    createGroup (macrosGroup, "Macros and Extra Controls", { 479, 363, editorGeometry::panelWidth - 479, 143 });
    setBackground (createKnob (ParameterIndex::chaos, { 489, 383, knobSize, 16 }, { 489, 399, knobSize, knobSize }, true), editorColours::knobTuningAndMacros);
    setBackground (createKnob (ParameterIndex::finetune, { 561, 383, knobSize, 16 }, { 561, 399, knobSize, knobSize }, true), editorColours::knobTuningAndMacros);
    setBackground (createKnob (ParameterIndex::glide, { 633, 383, knobSize, 16 }, { 633, 399, knobSize, knobSize }, false), editorColours::knobTuningAndMacros);
    setBackground (createKnob (ParameterIndex::bend, { 705, 383, knobSize, 16 }, { 705, 399, knobSize, knobSize }, false), editorColours::knobTuningAndMacros);
    setBackground (createKnob (ParameterIndex::ntonrndmute, { 777, 383, knobSize, 16 }, { 777, 399, knobSize, knobSize }, true), editorColours::knobRandomMute);

    // Keyboard and key tracking.
    createKeyboard();
    createKnob (ParameterIndex::KTt1, { 22, 579, knobSize, 26 }, { 22, 595, knobSize, knobSize }, true);
    createKnob (ParameterIndex::KTdamp, { 108, 579, knobSize, 26 }, { 108, 595, knobSize, knobSize }, true);
    createKnob (ParameterIndex::KThit, { 194, 579, knobSize, 26 }, { 194, 595, knobSize, knobSize }, true);

    createDemoBlock();

    // Compressor, framed together, and the "Diffuser" mix.
    juce::Rectangle<int> compressorArea;
    for (const auto& [parameter, x] : { std::pair { ParameterIndex::compmixgain, 489 }, std::pair { ParameterIndex::compmixratio, 569 },
                                         std::pair { ParameterIndex::compmixamount, 649 } })
    {
        const juce::Rectangle<int> nameBounds { x, 528, 62, 16 }, knobBounds { x, 544, 62, 62 };
        createKnob (parameter, nameBounds, knobBounds, true);
        compressorArea = compressorArea.isEmpty() ? nameBounds.getUnion (knobBounds)
                                                  : compressorArea.getUnion (nameBounds).getUnion (knobBounds);
    }
    compressorFrame = { compressorArea.getX() - 5, compressorArea.getY() - 5,
                        compressorArea.getWidth() + 10, 2 * textBoxHeight + 72 };
    createKnob (ParameterIndex::convowet, { 769, 528, 62, 16 }, { 769, 544, 62, 62 }, false);
}

} // namespace tavrelin
