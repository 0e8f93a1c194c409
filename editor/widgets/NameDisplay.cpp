#include "editor/widgets/NameDisplay.h"

namespace tavrelin
{

NameDisplay::NameDisplay()
    : juce::Label ({}, {})
{
    setJustificationType (juce::Justification::centred);
    // Names the default sans-serif typeface, so it follows the panel's
    // typeface once that is installed.
    setFont (juce::Font (12.5f, juce::Font::plain));
    setMinimumHorizontalScale (0.9f);
    setPaintingIsUnclipped (true);
    setInterceptsMouseClicks (false, false);
}

} // namespace tavrelin
