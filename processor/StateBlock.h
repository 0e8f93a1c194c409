#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tavrelin
{

// Limits on what is parsed: a state of this instrument is a few kilobytes and
// two levels deep, with two attributes to an element. The framework's XML
// parser recurses once per level, and the state tree's handling of an
// element's attributes takes time growing with the square of their number.
constexpr int kMaxStateBlockBytes = 1 << 20;
constexpr int kMaxStateNesting = 64;
constexpr int kMaxStateAttributes = 256;

// The XML of a state block ("VC2!", a 32-bit length, UTF-8 text), or null
// when the block is too large, malformed, not valid UTF-8, beyond the limits
// above or does not parse.
std::unique_ptr<juce::XmlElement> decodeStateBlock (const void* data, int size);

// The root's child that names the preset: the first tagged "PROGRAM" in any
// letter case, or null.
juce::XmlElement* findProgram (const juce::XmlElement& xml);

// Whether a loaded element names one preset at most: it holds no more than
// one element tagged "PROGRAM" in any letter case, and that one is a child
// of the root. Of two, the first read would name the preset, whatever the
// other says; a deeper one would sit beside the one the next save adds.
bool namesOnePresetAtMost (const juce::XmlElement& xml);

// The state tree to install from a loaded element of this state type: every
// parameter gets exactly one PARAM entry (the last PARAM given counts),
// holding a finite number in range and on the grid; an entry that is missing
// or holds no usable number gets the parameter's current value. The PROGRAM
// element, of which the element names one at most, is tagged "PROGRAM" in
// the tree with its first NAME (empty when it has none) as NAME. Everything
// else the element carries is kept. The root is always named as the state
// type.
juce::ValueTree sanitisedState (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& current);

} // namespace tavrelin
