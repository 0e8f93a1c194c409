#pragma once

#include <juce_core/juce_core.h>

namespace tavrelin
{

// lo·(hi/lo)^x in double precision: lo at 0, hi at 1.
double exponentialMap (double lo, double hi, float x);

// Texts of the four parameters that show a frequency. The maximum length is
// ignored: the whole text is always returned. A value outside 0 to 1 is shown
// as the nearer end, a non-number as 0.
juce::String baseTunerToText (float value, int maximumStringLength);
juce::String lp1HzToText (float value, int maximumStringLength);
juce::String hp1HzToText (float value, int maximumStringLength);
juce::String lp2HzToText (float value, int maximumStringLength);

} // namespace tavrelin
