#pragma once

#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavrelin::test
{

inline juce::LookAndFeel_V4::ColourScheme frameworkScheme (const MoravenLookAndFeel_V1::ColourScheme& s)
{
    using C = MoravenLookAndFeel_V1::ColourScheme;
    return { s.getUIColour (C::windowBackground), s.getUIColour (C::widgetBackground),
             s.getUIColour (C::menuBackground), s.getUIColour (C::outline), s.getUIColour (C::defaultText),
             s.getUIColour (C::defaultFill), s.getUIColour (C::highlightedText),
             s.getUIColour (C::highlightedFill), s.getUIColour (C::menuText) };
}

// The system's look-and-feel with the scheme the running app shows, and the
// framework's LookAndFeel_V4 given the same nine colours: wherever ours keeps
// the framework's drawing, the two must draw the same pixels.
struct LookAndFeelPair
{
    LookAndFeelPair()
    {
        ours.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
        framework.setColourScheme (frameworkScheme (ours.getCurrentColourScheme()));
    }

    MoravenLookAndFeel_V1 ours;
    juce::LookAndFeel_V4 framework;
};

using Painter = std::function<void (juce::Graphics&)>;

inline juce::Image render (int width, int height, const Painter& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        paint (g);
    }
    return image;
}

inline int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0)
                ++differing;

    return differing;
}

inline bool isBlank (const juce::Image& image)
{
    return countDifferingPixels (image, juce::Image (juce::Image::ARGB, image.getWidth(), image.getHeight(),
                                                     true, juce::SoftwareImageType())) == 0;
}

// A colour as an ARGB image stores it (premultiplied and read back), for
// comparing with pixels that a fill covers completely.
inline juce::Colour stored (juce::Colour c)
{
    return render (1, 1, [c] (juce::Graphics& g) { g.fillAll (c); }).getPixelAt (0, 0);
}

// Renders two painters that read the millisecond counter (spinners, stripes)
// within one step of the counter divided by `divisor`, retrying when a step
// boundary falls between them.
inline std::pair<juce::Image, juce::Image> renderInOneStep (juce::uint32 divisor, int width, int height,
                                                            const Painter& first, const Painter& second)
{
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const auto before = juce::Time::getMillisecondCounter() / divisor;
        auto a = render (width, height, first);
        auto b = render (width, height, second);

        if (juce::Time::getMillisecondCounter() / divisor == before)
            return { a, b };
    }

    ADD_FAILURE() << "no two renders fell within one step of the millisecond counter";
    return {};
}

} // namespace tavrelin::test
