// The editor as drawn: background and overlay, the title, the picture and
// the frames, read from a snapshot of the whole 884 x 780 editor.

#include "tests/editor/EditorRig.h"

#include "editor/widgets/SliderKnob.h"

#include <cstdlib>

namespace tavrelin::test
{
namespace
{

const juce::Colour background { 0xff357177 };
const juce::Colour barFill { 0x11102020 };

// The translucent overlay over the background at a point of the editor.
juce::Colour overlaidBackground (juce::Point<float> p)
{
    const juce::ColourGradient gradient (juce::Colour (0x98440011), 100.0f, 0.5f, juce::Colour (0x98092288), 0.5f, 720.0f, false);
    const auto start = gradient.point1, direction = gradient.point2 - gradient.point1;
    const auto t = juce::jlimit (0.0f, 1.0f, (p - start).getDotProduct (direction) / direction.getDotProduct (direction));
    return background.overlaidWith (gradient.getColourAtPosition (t));
}

int distance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

class EditorPixelsTest : public ::testing::Test
{
protected:
    juce::Image snapshot()
    {
        auto& editor = rig.editor ? *rig.editor : rig.openEditor();
        // The meter paints unclipped, and the framework's bar drawing fills
        // the whole clip: keep the look-and-feel's slider drawing out of the
        // panel's own pixels.
        editor.getMainSection().getLevelMeter()->setPaintingIsUnclipped (false);
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    }

    EditorRig rig;
};

// Catches a wrong background, overlay or bar fill, and an overlay that does
// not cover the whole editor when the wrapper places it below a bar of its own.
TEST_F (EditorPixelsTest, OverlayCoversTheWholeEditorWhereverItSits)
{
    for (int offset : { 0, 50 })
    {
        SCOPED_TRACE (offset);
        juce::Component window;
        window.setSize (884, 780 + offset);
        auto& editor = rig.openEditor();
        window.addAndMakeVisible (editor);
        editor.setTopLeftPosition (0, offset);
        const auto image = snapshot();
        ASSERT_EQ (884, image.getWidth());
        ASSERT_EQ (780, image.getHeight());

        const struct { int x, y; bool underBar; } probes[] = {
            { 5, 775, false }, { 880, 700, false }, { 878, 120, false }, { 870, 20, true }, { 10, 5, true },
        };
        for (const auto& p : probes)
        {
            auto expected = overlaidBackground ({ (float) p.x + 0.5f, (float) p.y + 0.5f });
            if (p.underBar)
                expected = expected.overlaidWith (barFill);
            EXPECT_LE (distance (expected, image.getPixelAt (p.x, p.y)), 3)
                << p.x << "," << p.y << " " << image.getPixelAt (p.x, p.y).toDisplayString (true).toStdString()
                << " want " << expected.toDisplayString (true).toStdString();
        }
        window.removeChildComponent (&editor);
        rig.editor.reset();
    }
}

// Catches a title that is missing, misplaced or not in wheat.
TEST_F (EditorPixelsTest, TitleIsDrawnInWheat)
{
    const auto image = snapshot();
    const auto wheat = juce::Colour (0xfff5deb3).overlaidWith (barFill);
    int wheatPixels = 0, leftmost = 1000;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 380; ++x)
            if (distance (wheat, image.getPixelAt (x, y)) <= 12)
            {
                ++wheatPixels;
                leftmost = juce::jmin (leftmost, x);
            }
    EXPECT_GT (wheatPixels, 150);
    EXPECT_GE (leftmost, 54);
    EXPECT_LE (leftmost, 90); // the leading blank and the first star
}

// Catches the picture drawn at the wrong size, place or opacity: it is
// scaled to fit 366 x 167 at (508, 2) of the panel, centred, at one third.
TEST_F (EditorPixelsTest, PictureSitsCentredInItsArea)
{
    const auto image = snapshot();
    const int top = 95 + 2;
    const auto changedPixels = [&] (juce::Rectangle<int> area)
    {
        juce::Rectangle<int> changed;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (distance (overlaidBackground ({ x + 0.5f, y + 0.5f }), image.getPixelAt (x, y)) > 6)
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });
        return changed;
    };
    // Rows above the help text for the width, columns right of it for the height.
    const auto across = changedPixels ({ 506, top - 4, 374, 140 });
    const auto down = changedPixels ({ 600, top - 4, 200, 180 });
    EXPECT_NEAR (546, across.getX(), 2);
    EXPECT_NEAR (290, across.getWidth(), 3);
    EXPECT_NEAR (top, down.getY(), 2);
    EXPECT_NEAR (167, down.getHeight(), 2);

    int strongest = 0;
    for (int y = top; y < top + 167; ++y)
        for (int x = 546; x < 836; ++x)
            strongest = juce::jmax (strongest, distance (overlaidBackground ({ x + 0.5f, y + 0.5f }), image.getPixelAt (x, y)));
    // One third of the picture's brightest parts, never the full picture.
    EXPECT_GT (strongest, 30);
    EXPECT_LT (strongest, 110);
}

// Catches frames that are missing, misplaced or in the wrong colour.
TEST_F (EditorPixelsTest, FramesAroundNoiseReleaseAndCompressor)
{
    const auto image = snapshot();
    const auto frameAt = [&] (int x0, int x1, int y0, int y1, juce::Colour colour)
    {
        int best = 255;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const auto mix = overlaidBackground ({ x + 0.5f, y + 0.5f }).interpolatedWith (colour, 0.5f);
                best = juce::jmin (best, distance (mix, image.getPixelAt (x, y)));
            }
        return best;
    };
    const juce::Colour grey { 0xffd3d3d3 }, green { 0xff98fb98 };
    // Top edge of the "Noise"/"Env R" frame between the two captions, and the
    // compressor frame's left edge below its captions.
    EXPECT_LE (frameAt (501, 503, 95 + 211, 95 + 213, grey), 40);
    EXPECT_LE (frameAt (483, 485, 95 + 600, 95 + 600, green), 40);
    // Away from the frames the overlay shows.
    EXPECT_GT (frameAt (501, 503, 95 + 200, 95 + 202, grey), 40);
}

} // namespace
} // namespace tavrelin::test
