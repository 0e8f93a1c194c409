// The panel's own drawing, its 60 ms timer and its keyboard listener.
#include "editor/MainSection.h"

#include "editor/SliderKnob.h"
#include "processor/TavrelinAudioProcessor.h"

#include <EditorAssets.h>

#include <cmath>

namespace tavrelin
{

namespace
{
const juce::Colour helpTextColour { 0xff98fb98 };
} // namespace

void MainSection::paint (juce::Graphics& g)
{
    if (auto* baseTuner = knobs[at (ParameterIndex::t1)].get())
    {
        const int right = baseTuner->getRight();
        const int bottom = baseTuner->getBottom();

        g.setColour (helpTextColour);
        g.setFont (14.0f);
        g.drawSingleLineText ("The controls above set the the membrane geometry and base tuning", right, bottom - 18);
        if (right < 505)
            g.fillRect (right, bottom - 14, 505 - right, 1);
        if (bottom - 14 > 0)
            g.fillRect (504, 0, 1, bottom - 14);
        g.drawSingleLineText ("* Never set all the damping filters sliders to maximum, that may produce infininte ringing *",
                              right, bottom + 6);

        // Only the alpha of this colour acts: the picture is drawn at one third.
        g.setColour (juce::Colour (0x55111111));
        const int x = juce::jmin (panelWidth, 508);
        pictureBounds = { x, 2, panelWidth - x, bottom - 15 };
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto picture = juce::ImageCache::getFromMemory (EditorAssets::picture_drums_png, EditorAssets::picture_drums_pngSize);
        g.drawImageWithin (picture, pictureBounds.getX(), pictureBounds.getY(), pictureBounds.getWidth(), pictureBounds.getHeight(),
                           juce::RectanglePlacement::onlyReduceInSize, false);
    }

    if (auto* size = knobs[at (ParameterIndex::hitsize)].get())
    {
        g.setColour (helpTextColour);
        g.setFont (14.0f);
        g.drawSingleLineText ("The 'Hard', 'Tone', and 'Size' can change the exciter force and the stroke quality.",
                              size->getX() - 2, size->getBottom() + 22);
    }

    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawRoundedRectangle (noiseReleaseFrame.toFloat(), 2.0f, 1.0f);
    g.setColour (helpTextColour);
    g.drawRoundedRectangle (compressorFrame.toFloat(), 2.0f, 1.0f);
}

void MainSection::timerCallback()
{
    auto* engine = processor->getEngine();

    if (levelMeter != nullptr)
        showMeterLevel (engine != nullptr ? engine->getMeterLevel() : 0.0f);

    if (engine != nullptr)
    {
        juce::String figures;
        for (int position = 0; position < 8; ++position)
        {
            if (position > 0)
                figures << " : ";
            figures << engine->getRatioIndex (position);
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
    const juce::Colour bar = bandLevel >= 0.86f ? juce::Colour (0xddff1105)
                           : bandLevel >= 0.21f ? juce::Colour (0xbbffff05)
                                                : juce::Colour (0xbb11bb05);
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
