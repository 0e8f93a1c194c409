#pragma once

// The editor's own colours and the window's geometry, each named once. The
// look-and-feel's colour schemes are a table of their own
// (lookandfeel/MoravenLookAndFeel_V1.cpp).

#include <juce_graphics/juce_graphics.h>

namespace tavrelin
{

namespace editorGeometry
{
constexpr int editorWidth = 884;
constexpr int editorHeight = 780;
// The preset bar runs across the top; the panel fills the rest below it.
constexpr int presetBarHeight = 95;
constexpr int panelHeight = editorHeight - presetBarHeight;
// The right edge of the two widest groups and of the panel's picture,
// short of the window's own.
constexpr int panelWidth = 874;
// The "Base Tuner" knob's size, and the width asked for every knob's text
// box: the framework narrows a box to its knob.
constexpr int largeKnobSize = 122;
} // namespace editorGeometry

namespace editorColours
{
// The window behind both sections.
inline const juce::Colour windowBackground { 0xff357177 };
inline const juce::Colour windowGradientStart { 0x98440011 };
inline const juce::Colour windowGradientEnd { 0x98092288 };
// The title and the notice beside it.
inline const juce::Colour wheat { 0xfff5deb3 };

// The preset bar: a faint fill that lets the window show through.
inline const juce::Colour presetBarFill { 0x11102020 };
inline const juce::Colour presetLabelBackground { 0xaa102020 };
inline const juce::Colour lastLoadedText { 0xbbadccff };

// The panel's titled frames that do not keep the look-and-feel's colours.
inline const juce::Colour groupTitle { 0xaabbddff };
inline const juce::Colour groupOutline { 0x88bbddff };
// Text boxes and the meter bar go without an outline.
inline const juce::Colour noOutline { 0x00000000 };

// Help texts, their guide lines and the compressor's frame.
inline const juce::Colour helpText { 0xff98fb98 };
inline const juce::Colour noiseReleaseFrame { 0xffd3d3d3 };
// Only its alpha acts: the picture is drawn at one third.
inline const juce::Colour pictureOpacity { 0x55111111 };

// The level meter's bar, by band of the level.
inline const juce::Colour meterHot { 0xddff1105 };
inline const juce::Colour meterLoud { 0xbbffff05 };
inline const juce::Colour meterQuiet { 0xbb11bb05 };

// The on-screen keyboard; the key-down overlay keeps the look-and-feel's.
inline const juce::Colour keyboardBlackNote { 0xbb555511 };
inline const juce::Colour keyboardWhiteNote { 0xaa001105 };
inline const juce::Colour keyboardKeySeparator { 0xaa777711 };
inline const juce::Colour keyboardShadow { 0xddffff00 };
inline const juce::Colour keyboardMouseOver { 0xbbffff05 };
inline const juce::Colour keyboardKeyLabel { 0xff000000 };

// A toggle in the letter mode: one face in both states, its text and letter
// drawn on it.
inline const juce::Colour toggleLetterFace { 0xffbbaa00 };
inline const juce::Colour toggleLetterText { 0xff000000 };

// The backgrounds of the knobs and sliders that do not keep the
// look-and-feel's: the filter, exciter and level sliders and "Rand Hit"
// dark, the tuning knobs and the macros alike, a few of their own.
inline const juce::Colour knobDark { 0xff000000 };
inline const juce::Colour knobTuningAndMacros { 0xff44ff44 };
inline const juce::Colour knobFeedback { 0xaaff1111 };
inline const juce::Colour knobMalletFilter { 0xffffff00 };
inline const juce::Colour knobHitPlace { 0xff44ffaa };
inline const juce::Colour knobRandomMute { 0xffaa0000 };
} // namespace editorColours

} // namespace tavrelin
