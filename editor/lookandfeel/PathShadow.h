#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// Draws the shadow of a path exactly as juce::DropShadow::drawForPath does,
// pixel for pixel, with the blur reordered so that every pass runs along
// whole lines of pixels at once. The knobs' pointer shadow (radius 20) is
// made again whenever the pointer moves, and the framework's one-column-at-a-
// time blur would take most of a knob's drawing time; a repaint of an
// unchanged knob reuses the shadow it drew last time.
void drawPathShadow (juce::Graphics& g, const juce::Path& path, const juce::DropShadow& shadow);

} // namespace tavrelin
