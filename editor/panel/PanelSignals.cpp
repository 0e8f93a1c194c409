// What the panel shows of the engine and what it sends to it: the 60 ms
// timer with the level meter and the line of engine figures, and the
// keyboard listener that plays the notes of the panel's keyboard state.
#include "editor/panel/MainSection.h"

#include "editor/EditorStyle.h"
#include "editor/widgets/SliderKnob.h"
#include "processor/TavrelinAudioProcessor.h"

#include <cmath>

namespace tavrelin
{

void MainSection::timerCallback()
{
    if (levelMeter != nullptr)
        showMeterLevel (processor->getMeterLevel());

    if (const auto ratioIndexes = processor->getRatioIndexes())
    {
        juce::String figures;
        for (int position = 0; position < 8; ++position)
        {
            if (position > 0)
                figures << " : ";
            figures << (*ratioIndexes)[(size_t) position];
        }
        engineStatsLabel.setText (figures, juce::dontSendNotification);
    }
}

void MainSection::showMeterLevel (float reading)
{
    // A level that is not a number would fill the whole bar: show it as silence.
    const double level = std::isfinite (reading) ? (double) reading : 0.0;

    // The slider repaints itself when its value changes; a tick that changes
    // nothing draws nothing, so an idle instrument leaves the screen alone.
    levelMeter->setValue (level * level * level, juce::dontSendNotification);

    // The bands are edged in the engine's own single precision, so a reading
    // of 0.21 lies in the middle band.
    const float bandLevel = (float) level;
    const juce::Colour bar = bandLevel >= 0.86f ? editorColours::meterHot
                           : bandLevel >= 0.21f ? editorColours::meterLoud
                                                : editorColours::meterQuiet;
    // A new colour alone does not repaint a slider.
    if (bar != levelMeter->findColour (juce::Slider::trackColourId))
    {
        levelMeter->setColour (juce::Slider::trackColourId, bar);
        levelMeter->repaint();
    }
}

void MainSection::handleNoteOn (juce::MidiKeyboardState*, int, int midiNoteNumber, float velocity)
{
    const int velocityByte = (int) (velocity * 127.0f);
    processor->handleMidiMessage (juce::MidiMessage (0x90, midiNoteNumber, velocityByte, 0.0));
}

void MainSection::handleNoteOff (juce::MidiKeyboardState*, int, int midiNoteNumber, float)
{
    processor->handleMidiMessage (juce::MidiMessage (0x80, midiNoteNumber, 0, 0.0));
}

} // namespace tavrelin
