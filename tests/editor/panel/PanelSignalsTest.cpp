// What the panel shows of the engine and what it sends to it: the level
// meter, the line of engine figures, and the notes of its keyboard state.

#include "tests/editor/EditorRig.h"

#include "editor/widgets/SliderKnob.h"

#include <cmath>
#include <limits>

namespace tavrelin::test
{
namespace
{

class PanelSignalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.processor->prepareToPlay (48000.0, 256);
        rig.openEditor();
    }

    // The loudest sample of a few blocks.
    float renderPeak (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            rig.processor->processBlock (buffer, midi);
            peak = juce::jmax (peak, buffer.getMagnitude (0, 256));
        }
        return peak;
    }

    EditorRig rig;
};

// Catches a meter driven by the level rather than its cube, colour bands with
// the wrong edges, and a reading that is not a number filling the bar.
TEST_F (PanelSignalsTest, MeterShowsTheCubeOfTheLevelInItsBand)
{
    const juce::uint32 top = 0xddff1105, middle = 0xbbffff05, bottom = 0xbb11bb05;
    const struct { float level; double value; double bar; juce::uint32 colour; } cases[] = {
        { 1.0f, 1.0, 1.0, top },
        { 0.86f, 0.636056, 0.9558, top },
        { 0.5f, 0.125, 0.8123, middle },
        { 0.21f, 0.009261, 0.6262, middle },
        { 0.2f, 0.008, 0.6170, bottom },
        { 0.0f, 0.0, 0.0, bottom },
        { std::numeric_limits<float>::quiet_NaN(), 0.0, 0.0, bottom },
        { std::numeric_limits<float>::infinity(), 0.0, 0.0, bottom },
    };
    auto& panel = rig.panel();
    auto& meter = *panel.getLevelMeter();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        panel.showMeterLevel (0.3f); // a different colour first
        panel.showMeterLevel (c.level);
        EXPECT_NEAR (c.value, meter.getValue(), 1e-5);
        EXPECT_NEAR (c.bar, meter.valueToProportionOfLength (meter.getValue()), 1e-3);
        EXPECT_EQ (juce::Colour (c.colour), meter.findColour (juce::Slider::trackColourId));
    }
}

// Catches a frame around the meter: the framework's slider outlines a bar
// without a text box after the look-and-feel has drawn it, so this reads the
// meter's own paint, not the look-and-feel's drawing alone. The bar lies one
// pixel inside the meter's bounds, so the outer ring of pixels stays
// untouched at every level, and a full bar is the fill alone.
TEST_F (PanelSignalsTest, MeterIsAPlainBarWithoutAFrame)
{
    auto& panel = rig.panel();
    auto& meter = *panel.getLevelMeter();
    const int right = meter.getWidth() - 1, bottom = meter.getHeight() - 1;

    for (float level : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (level);
        panel.showMeterLevel (level);
        const auto image = meter.createComponentSnapshot (meter.getLocalBounds(), false, 1.0f);
        for (int y = 0; y <= bottom; ++y)
        {
            for (int x = 0; x <= right; ++x)
            {
                const bool edge = x == 0 || y == 0 || x == right || y == bottom;
                ASSERT_TRUE (! edge || image.getPixelAt (x, y).getAlpha() == 0)
                    << "drawn at " << x << "," << y << ": " << image.getPixelAt (x, y).toDisplayString (true);
            }
        }
        if (level == 1.0f)
        {
            // Read back from premultiplied pixels: within rounding.
            const auto track = meter.findColour (juce::Slider::trackColourId);
            for (int y : { 1, bottom - 1 })
            {
                const auto pixel = image.getPixelAt (right / 2, y);
                EXPECT_EQ (track.getAlpha(), pixel.getAlpha());
                EXPECT_NEAR (track.getRed(), pixel.getRed(), 2);
                EXPECT_NEAR (track.getGreen(), pixel.getGreen(), 2);
                EXPECT_NEAR (track.getBlue(), pixel.getBlue(), 2);
            }
        }
    }
}

// Catches engine figures in the wrong order, format or separator, and a
// timer that does not run.
TEST_F (PanelSignalsTest, TimerShowsTheEngineFigures)
{
    auto& panel = rig.panel();
    EXPECT_EQ (60, panel.getTimerInterval());

    const struct { float varRatios; const char* text; } cases[] = {
        { 0.0f, "0 : 1 : 2 : 3 : 4 : 5 : 6 : 7" },
        { 8.0f, "8 : 0 : 1 : 2 : 3 : 4 : 5 : 6" },
    };
    for (const auto& c : cases)
    {
        rig.set ("rndratios", c.varRatios);
        renderPeak (1);
        panel.timerCallback();
        EXPECT_EQ (juce::String (c.text), panel.getEngineStatsLabel().getText());
    }
    panel.timerCallback();
    EXPECT_EQ (0.0, panel.getLevelMeter()->getValue()); // silent: nothing played
}

// Catches keyboard notes that do not reach the engine, and a velocity that is
// rounded rather than truncated (a click at the very top of a key must not
// strike: its velocity byte is 0, a note off).
TEST_F (PanelSignalsTest, KeyboardNotesReachTheEngine)
{
    auto& keys = rig.panel().getKeyboardState();
    renderPeak (4);
    ASSERT_LT (renderPeak (1), 1e-6f);

    keys.noteOn (1, 60, 0.9f / 127.0f); // 0 truncated, 1 however it is rounded
    EXPECT_LT (renderPeak (8), 1e-6f);
    keys.noteOff (1, 60, 0.0f);

    keys.noteOn (7, 60, 1.0f); // any channel leaves as channel 1
    EXPECT_GT (renderPeak (8), 1e-3f);
    keys.noteOff (7, 60, 0.0f);
    renderPeak (1);

    rig.panel().timerCallback();
    EXPECT_GT (rig.panel().getLevelMeter()->getValue(), 0.0);
}

} // namespace
} // namespace tavrelin::test
