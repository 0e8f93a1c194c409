#include "processor/ValueTexts.h"

#include <cmath>

namespace tavrelin
{

namespace
{
// Halves round upwards: every frequency shown is positive.
juce::int64 whole (double v)
{
    return (juce::int64) (v + 0.5);
}

// The four parameters run from 0 to 1, and the texts are asked for values in
// that range; a caller may still hand any float, and a frequency beyond the
// range's would not convert to a whole number (a non-number not at all).
float withinRange (float value)
{
    return std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
}
} // namespace

double exponentialMap (double lo, double hi, float x)
{
    return lo * std::pow (hi / lo, (double) x);
}

juce::String baseTunerToText (float value, int)
{
    const double f = exponentialMap (55.0, 3500.0, withinRange (value));
    return juce::String (1000.0 / f, 2) + "ms" + " ~" + juce::String (whole (f)) + "hz";
}

juce::String lp1HzToText (float value, int)
{
    const auto b = whole (exponentialMap (100.0, 16000.0, withinRange (value)));
    if (b < 10000)
        return juce::String (b) + "hz";
    return juce::String (b / 1000) + "K" + "hz";
}

juce::String hp1HzToText (float value, int)
{
    return juce::String (whole (exponentialMap (10.0, 1200.0, withinRange (value)))) + "hz";
}

juce::String lp2HzToText (float value, int)
{
    return juce::String (whole (exponentialMap (100.0, 8600.0, withinRange (value)))) + "hz";
}

} // namespace tavrelin
