/*
 * Checks tavrelin::drawPathShadow against juce::DropShadow::drawForPath. Each case renders one
 * path's shadow both ways into a 64 by 56 image on white, under the same clip, and expects no
 * differing area.
 */
#include "editor/lookandfeel/PathShadow.h"
#include "tests/editor/lookandfeel/DrawingProbe.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{

// The knobs' shadows must stay the framework's own, pixel for pixel.
TEST (PathShadow, MatchesTheFrameworksDropShadowExactly)
{
    juce::Path arrow;
    arrow.addArrow ({ 40.0f, 30.0f, 8.0f, 12.0f }, 3.0f, 4.0f, 4.0f);
    arrow.addEllipse (17.0f, 12.0f, 15.0f, 15.0f);
    juce::Path square;
    square.addRoundedRectangle (20.3f, 25.6f, 14.0f, 14.0f, 0.9f);
    juce::Path sliver;
    sliver.addRectangle (30.0f, 10.0f, 0.6f, 40.0f);

    // The cases cover a wide and a one-pixel radius, a rounded square at fractional coordinates
    // with positive and negative offsets, and a sliver thinner than a pixel. They also include
    // clips that keep only a 3-pixel column on the left, an interior window, or a 2 by 2 corner at
    // the image's edge.
    struct Case { const juce::Path* path; int radius; juce::Point<int> offset; juce::Rectangle<int> clip; };
    const juce::Rectangle<int> whole (0, 0, 64, 56);
    const Case cases[] = {
        { &arrow, 20, {}, whole },
        { &arrow, 1, {}, whole },
        { &square, 5, { 1, 1 }, whole },
        { &square, 5, { -3, 2 }, { 10, 12, 17, 30 } },
        { &sliver, 3, {}, whole },
        { &arrow, 20, {}, { 0, 0, 3, 56 } },
        { &sliver, 2, {}, { 60, 50, 2, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.radius << " " << c.offset.toString() << " " << c.clip.toString());
        const juce::DropShadow shadow (juce::Colour (0xe6000000), c.radius, c.offset);
        auto draw = [&] (bool framework)
        {
            return renderInto (64, 56, [&] (juce::Graphics& g)
            {
                // The clip is narrowed before either drawing branch runs, so both drawings see
                // exactly the same region.
                g.reduceClipRegion (c.clip);
                if (framework)
                    shadow.drawForPath (g, *c.path);
                else
                    tavrelin::drawPathShadow (g, *c.path, shadow);
            }, juce::Colours::white);
        };
        const auto ours = draw (false), theirs = draw (true);
        EXPECT_TRUE (differingArea (ours, theirs).isEmpty()) << differingArea (ours, theirs).toString();
    }
}

} // namespace tavrelin::test
