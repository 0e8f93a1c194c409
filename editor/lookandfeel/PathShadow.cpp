#include "editor/lookandfeel/PathShadow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavrelin
{

namespace
{
using Lane = std::uint16_t;

// One line of the framework's three-tap blur: the rounded mean (sum + 1) / 3
// of a value and its two neighbours. Sums stay below 2^15, where
// n * 21846 >> 16 equals n / 3 exactly: one 16-bit multiply-high per lane.
__attribute__ ((target_clones ("avx2", "default")))
void blurLine (Lane* __restrict out, const Lane* __restrict before, const Lane* __restrict centre,
               const Lane* __restrict after, int length)
{
    for (int i = 0; i < length; ++i)
    {
        const auto sum = (Lane) (before[i] + centre[i] + after[i] + 1);
        out[i] = (Lane) (((std::uint32_t) sum * 21846u) >> 16);
    }
}

// 2 r passes along the columns of a block of `lines` rows of `length` values.
// Every value becomes the mean of its column neighbours as they were before
// the pass; the first and last rows have one neighbour only and are still
// divided by three, as the framework does.
void blurAlongColumns (std::vector<Lane>& block, int length, int lines, int repetitions)
{
    std::vector<Lane> next (block.size());
    const std::vector<Lane> zeros ((size_t) length);

    for (int pass = 0; pass < repetitions; ++pass)
    {
        for (int line = 0; line < lines; ++line)
        {
            const auto* centre = block.data() + (size_t) line * (size_t) length;
            const auto* before = line > 0 ? centre - length : zeros.data();
            const auto* after = line < lines - 1 ? centre + length : zeros.data();
            blurLine (next.data() + (size_t) line * (size_t) length, before, centre, after, length);
        }
        block.swap (next);
    }
}

// The framework blurs each row 2 r times, then each column 2 r times, one
// row or column at a time. Here both run on whole lines at once: the rows as
// the columns of a transposed copy, then the columns.
void blurSingleChannel (juce::Image& image, int radius)
{
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readWrite);
    const auto width = bitmap.width, height = bitmap.height, stride = bitmap.lineStride;
    const auto repetitions = 2 * radius;

    std::vector<Lane> transposed ((size_t) (width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            transposed[(size_t) (x * height + y)] = bitmap.data[y * stride + x];

    blurAlongColumns (transposed, height, width, repetitions);

    std::vector<Lane> rows ((size_t) (width * height));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            rows[(size_t) (y * width + x)] = transposed[(size_t) (x * height + y)];

    blurAlongColumns (rows, width, height, repetitions);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.data[y * stride + x] = (std::uint8_t) rows[(size_t) (y * width + x)];
}
// A full repaint draws every knob again with its pointer where it was: the
// blurred shadows of recent paints are kept, keyed by all that shapes them.
// Painting runs on the message thread; the cache is per thread all the same.
struct CachedShadow
{
    juce::Path path;
    juce::Rectangle<int> area;
    juce::Point<int> offset;
    int radius;
    juce::Image image;
};

constexpr size_t kCachedShadows = 128;

juce::Image blurredShadow (const juce::Path& path, juce::Rectangle<int> area, const juce::DropShadow& shadow)
{
    thread_local std::vector<CachedShadow> recent; // the most recent last

    for (auto it = recent.begin(); it != recent.end(); ++it)
    {
        if (it->area == area && it->offset == shadow.offset && it->radius == shadow.radius && it->path == path)
        {
            auto image = it->image;
            if (it + 1 != recent.end())
                std::rotate (it, it + 1, recent.end());
            return image;
        }
    }

    juce::Image rendered (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g2 (rendered);
        g2.setColour (juce::Colours::white);
        g2.fillPath (path, juce::AffineTransform::translation ((float) (shadow.offset.x - area.getX()),
                                                               (float) (shadow.offset.y - area.getY())));
    }

    blurSingleChannel (rendered, shadow.radius);

    if (recent.size() == kCachedShadows)
        recent.erase (recent.begin());
    recent.push_back ({ path, area, shadow.offset, shadow.radius, rendered });
    return rendered;
}
} // namespace

void drawPathShadow (juce::Graphics& g, const juce::Path& path, const juce::DropShadow& shadow)
{
    const auto area = (path.getBounds().getSmallestIntegerContainer() + shadow.offset)
                          .expanded (shadow.radius + 1)
                          .getIntersection (g.getClipBounds().expanded (shadow.radius + 1));

    // The three-tap blur needs three pixels each way, as the framework's does.
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    const auto image = blurredShadow (path, area, shadow);
    g.setColour (shadow.colour);
    g.drawImageAt (image, area.getX(), area.getY(), true);
}

} // namespace tavrelin
