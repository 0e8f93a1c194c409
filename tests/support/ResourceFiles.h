#pragma once

#include <juce_core/juce_core.h>

namespace tavrelin::test
{

// The committed assets and the scripts that write them. The including
// target defines TAVRELIN_SOURCE_DIR.
inline juce::File resourcesFolder()
{
    return juce::File (TAVRELIN_SOURCE_DIR).getChildFile ("resources");
}

inline juce::MemoryBlock readAll (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

} // namespace tavrelin::test
