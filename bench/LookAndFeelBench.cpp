#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

#include <benchmark/benchmark.h>

namespace
{
// One panel knob as the slider paints it: picture, halo, ring, pointer with
// its shadow and cap, into an image the size of the knob. `step` 0.001 moves
// the pointer to a new place every time, through more places than the
// shadow cache keeps (a knob being turned); step 0 repaints it unchanged.
void drawOneKnob (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    const auto step = (float) state.range (1) / 1000.0f;
    tavrelin::MoravenLookAndFeel_V1 lf;
    lf.setColourScheme (tavrelin::MoravenLookAndFeel_V1::getPanelColourScheme());

    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lf);
    knob.setBounds (0, 0, size, size);
    knob.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff3a6f8f));
    const auto rotary = knob.getRotaryParameters();

    juce::Image image (juce::Image::ARGB, size, size, true);
    float position = 0.0f;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, size, size, position, rotary.startAngleRadians, rotary.endAngleRadians, knob);
        position = position >= 1.0f ? 0.0f : position + step;
        benchmark::DoNotOptimize (image.getPixelAt (size / 2, size / 2));
    }

    knob.setLookAndFeel (nullptr);
}
BENCHMARK (drawOneKnob)
    ->ArgNames ({ "size", "step/1000" })
    ->Args ({ 60, 1 })
    ->Args ({ 90, 1 })
    ->Args ({ 60, 0 })
    ->Unit (benchmark::kMicrosecond);
} // namespace
