// The editor's drawing costs: one full paint of the 884 x 780 editor, and one
// tick of the panel's 60 ms timer with the repaint it asks for (the meter's
// area, painted through every component above and below it, as the window
// does). And how long the message thread is taken when the host hands a
// knob's parameter a non-number.

#include "editor/panel/MainSection.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/SliderKnob.h"
#include "editor/window/TavrelinAudioProcessorEditor.h"
#include "processor/TavrelinAudioProcessor.h"
#include "tests/support/PrivateProcessor.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <memory>

namespace juce
{
// The message loop's single step; it delivers every message posted meanwhile.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tavrelin
{
namespace
{

// An editor on a processor away from the user's data folder.
struct EditorOnProcessor : test::PrivateProcessor
{
    EditorOnProcessor() : editor (std::make_unique<TavrelinAudioProcessorEditor> (*processor, processor->parameters)) {}
    ~EditorOnProcessor() override { editor.reset(); }

    std::unique_ptr<TavrelinAudioProcessorEditor> editor;
};

void fullPaint (benchmark::State& state)
{
    EditorOnProcessor rig;
    juce::Image image (juce::Image::ARGB, 884, 780, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        rig.editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (440, 390));
    }
}
BENCHMARK (fullPaint)->Unit (benchmark::kMillisecond);

void timerTickWithRepaint (benchmark::State& state)
{
    EditorOnProcessor rig;
    auto& panel = rig.editor->getMainSection();
    const auto meterArea = rig.editor->getLocalArea (&panel, panel.getLevelMeter()->getBounds());
    juce::Image image (juce::Image::ARGB, 884, 780, true);
    for (auto _ : state)
    {
        panel.timerCallback();
        juce::Graphics g (image);
        g.reduceClipRegion (meterArea);
        rig.editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (meterArea.getCentreX(), meterArea.getCentreY()));
    }
}
BENCHMARK (timerTickWithRepaint)->Unit (benchmark::kMicrosecond);

// A good value, then a non-number, through the host's path to the "Level"
// knob's parameter, and every message that follows delivered.
void hostNonNumberOnAKnob (benchmark::State& state)
{
    EditorOnProcessor rig;
    auto& parameter = *rig.processor->parameters.getParameter ("output");
    float good = 0.25f;
    for (auto _ : state)
    {
        good = 1.0f - good;
        parameter.setValueNotifyingHost (good);
        parameter.setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        benchmark::DoNotOptimize (parameter.getValue());
    }
}
BENCHMARK (hostNonNumberOnAKnob)->Unit (benchmark::kMicrosecond);

} // namespace
} // namespace tavrelin
