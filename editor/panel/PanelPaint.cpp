// The panel's own drawing: help texts, guide lines, the picture and the frames.
#include "editor/panel/MainSection.h"

#include "editor/EditorStyle.h"
#include "editor/widgets/SliderKnob.h"

#include <EditorAssets.h>

namespace tavrelin
{

void MainSection::paint (juce::Graphics& g)
{
    // Each block draws only if its knob exists. pictureBounds is set only here, so it stays empty
    // until the first paint.
    if (auto* baseTuner = knobs[at (ParameterIndex::t1)].get())
    {
        const int right = baseTuner->getRight();
        // With t1 at (22,34,122,148), right is 144 and bottom is 182. The help text's baseline is
        // y 164, the horizontal guide runs at y 168 up to x 505, and the vertical guide drops from
        // the top at x 504.
        const int bottom = baseTuner->getBottom();

        g.setColour (editorColours::helpText);
        g.setFont (14.0f);
        g.drawSingleLineText ("The controls above set the the membrane geometry and base tuning", right, bottom - 18);
        if (right < 505)
            g.fillRect (right, bottom - 14, 505 - right, 1);
        if (bottom - 14 > 0)
            g.fillRect (504, 0, 1, bottom - 14);
        g.drawSingleLineText ("* Never set all the damping filters sliders to maximum, that may produce infininte ringing *",
                              right, bottom + 6);

        g.setColour (editorColours::pictureOpacity);
        const int x = juce::jmin (editorGeometry::panelWidth, 508);
        // With t1's bottom at 182, the picture area is 167 px high. If the panel is no wider than
        // 508, the area's width is 0.
        pictureBounds = { x, 2, editorGeometry::panelWidth - x, bottom - 15 };
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The image cache keeps the decoded picture, so later paints do not decode it again.
        const auto picture = juce::ImageCache::getFromMemory (EditorAssets::picture_drums_png, EditorAssets::picture_drums_pngSize);
        // The picture is shrunk to fit the area but never enlarged.
        g.drawImageWithin (picture, pictureBounds.getX(), pictureBounds.getY(), pictureBounds.getWidth(), pictureBounds.getHeight(),
                           juce::RectanglePlacement::onlyReduceInSize, false);
    }

    if (auto* size = knobs[at (ParameterIndex::hitsize)].get())
    {
        g.setColour (editorColours::helpText);
        g.setFont (14.0f);
        // For hitsize at (237,236,46,84), the baseline is y 342, 22 px below the knob.
        g.drawSingleLineText ("The 'Hard', 'Tone', and 'Size' can change the exciter force and the stroke quality.",
                              size->getX() - 2, size->getBottom() + 22);
    }

    g.setColour (editorColours::noiseReleaseFrame);
    // Both frames are drawn on every paint, as they are, even while they are still empty.
    g.drawRoundedRectangle (noiseReleaseFrame.toFloat(), 2.0f, 1.0f);
    g.setColour (editorColours::helpText);
    g.drawRoundedRectangle (compressorFrame.toFloat(), 2.0f, 1.0f);
}

} // namespace tavrelin
