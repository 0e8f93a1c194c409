#pragma once

#include "engine/ParameterTable.h"
#include "processor/TavrelinAudioProcessor.h"
#include "tests/support/PrivateProcessor.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavrelin::test
{

// A processor that keeps to a temporary data folder, leaves the current
// directory alone and shows no message boxes.
inline std::unique_ptr<TavrelinAudioProcessor> makeProcessor (const juce::File& dataBase)
{
    return std::make_unique<TavrelinAudioProcessor> (privateFolderOptions (dataBase));
}

inline juce::AudioParameterFloat& parameterAt (TavrelinAudioProcessor& p, int index)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (p.parameters.getParameter (kParameterTable[index].paramID));
    if (parameter == nullptr)
        throw std::runtime_error (std::string ("no parameter ") + kParameterTable[index].paramID);
    return *parameter;
}

using Values = std::array<float, kNumParameters>;

// The live values the audio thread reads.
inline Values rawValues (TavrelinAudioProcessor& p)
{
    Values values {};
    for (int i = 0; i < kNumParameters; ++i)
        values[(size_t) i] = p.parameters.getRawParameterValue (kParameterTable[i].paramID)->load();
    return values;
}

inline void setValue (TavrelinAudioProcessor& p, int index, float value)
{
    auto& parameter = parameterAt (p, index);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// Empty when every parameter holds a finite value inside its table range and
// on its table grid, both in the parameter object and in the raw value the
// audio thread reads; otherwise the first offender. The two may differ by a
// rounding step: the framework keeps an off-grid default in the object and
// its snapped form in the raw value.
inline std::string illegalParameter (TavrelinAudioProcessor& p)
{
    const auto raw = rawValues (p);
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& record = kParameterTable[i];
        const float held = parameterAt (p, i).get();
        for (const float value : { held, raw[(size_t) i] })
        {
            const auto describe = [&] (const char* why) {
                return std::string (record.paramID) + " = " + std::to_string (value) + ": " + why;
            };
            if (! std::isfinite (value))
                return describe ("not finite");
            if (value < (float) record.minValue || value > (float) record.maxValue)
                return describe ("out of range");
            if (record.interval > 0.0)
            {
                const double steps = (value - record.minValue) / record.interval;
                if (std::abs (steps - std::round (steps)) > 1.0e-3)
                    return describe ("off the grid");
            }
            if (std::abs (value - held) > 1.0e-6 * (record.maxValue - record.minValue))
                return describe ("raw value differs from the parameter's");
        }
    }
    return {};
}

inline juce::MemoryBlock stateOf (TavrelinAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The framework's block form around any text: magic, length, text, zero.
inline juce::MemoryBlock blockAround (const std::string& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) xmlText.size());
    out.write (xmlText.data(), xmlText.size());
    out.writeByte (0);
    return block;
}

inline std::string textOf (const juce::MemoryBlock& block)
{
    if (block.getSize() < 9)
        return {};
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline void load (TavrelinAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

inline void load (TavrelinAudioProcessor& p, const std::string& xmlText)
{
    load (p, blockAround (xmlText));
}

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Blocks whose PROGRAM elements name no single preset. Each also carries a
// value for "output", which must not load.
inline const std::pair<const char*, const char*> kAmbiguousPrograms[] = {
    { "two PROGRAM elements", R"(<PARAM id="output" value="0.75"/><PROGRAM NAME="one"/><PROGRAM NAME="two"/>)" },
    { "a PARAM tag turned into PROGRAM", R"(<PROGRAM id="output" value="0.75"/><PROGRAM NAME="real"/>)" },
    { "PROGRAM in two letter cases", R"(<PARAM id="output" value="0.75"/><program NAME="low"/><PROGRAM NAME="up"/>)" },
    { "a PROGRAM inside another element", R"(<PARAM id="output" value="0.75"/><EXTRA><PROGRAM NAME="inner"/></EXTRA>)" },
    { "a PROGRAM inside the PROGRAM", R"(<PARAM id="output" value="0.75"/><PROGRAM NAME="a"><PROGRAM NAME="b"/></PROGRAM>)" },
};

// Every file in a folder, hidden ones included.
inline std::vector<std::string> filesIn (const juce::File& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.push_back (entry.getFile().getFileName().toStdString());
    std::sort (names.begin(), names.end());
    return names;
}

} // namespace tavrelin::test
