#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace tavrelin::test
{

// Renders a drawing into an ARGB image of the given size that starts out
// filled with the given background.
inline juce::Image renderInto (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                               juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

// Keeps a rendered image as a PNG in $TAVRELIN_DRAWING_DUMP, when set, for
// looking at a failure.
inline void keep (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("TAVRELIN_DRAWING_DUMP", {});
    if (dir.isEmpty())
        return;
    const auto file = juce::File (dir).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
        && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

inline std::string describe (juce::Colour c)
{
    return ("0x" + c.toDisplayString (true)).toStdString();
}

// The colour that a drawing in `top` leaves over an opaque `bottom`.
inline juce::Colour over (juce::Colour top, juce::Colour bottom)
{
    return bottom.overlaidWith (top);
}

// The bounding box of the pixels that differ between two images of one size.
inline juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! near (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion ({ x, y, 1, 1 });
    return area;
}

// The bounding box of the pixels that match a predicate.
inline juce::Rectangle<int> inkArea (const juce::Image& image, const std::function<bool (juce::Colour)>& isInk)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isInk (image.getPixelAt (x, y)))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                      : area.getUnion ({ x, y, 1, 1 });
    return area;
}

} // namespace tavrelin::test
