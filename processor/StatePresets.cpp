#include "processor/TavrelinAudioProcessor.h"

#include "engine/DrumheadEngine.h"
#include "processor/AtomicFileWrite.h"
#include "processor/RegularFileRead.h"
#include "processor/StateBlock.h"

namespace tavrelin
{

namespace
{
// Paths are taken as given; relative ones against the current directory.
juce::File fileAt (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace

void TavrelinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = parameters.copyState().createXml();
    if (xml == nullptr)
        return;

    if (auto* program = findProgram (*xml))
    {
        program->setAttribute ("NAME", presetName);
    }
    else
    {
        auto* added = xml->createNewChildElement ("PROGRAM");
        added->setAttribute ("NAME", presetName.isEmpty() ? juce::String ("no name") : presetName);
    }

    copyXmlToBinary (*xml, destData);
}

void TavrelinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that names two presets is refused whole, like any other bad one.
    if (auto xml = decodeStateBlock (data, sizeInBytes); xml != nullptr && namesOnePresetAtMost (*xml))
    {
        if (auto* program = findProgram (*xml))
            presetName = program->getStringAttribute ("NAME");
        if (xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
            parameters.replaceState (sanitisedState (*xml, parameters));
    }
    clearEngineSound();
}

bool TavrelinAudioProcessor::savePresetFile (const juce::String& path, const juce::String& name)
{
    const auto previousName = presetName;
    presetName = name;

    juce::MemoryBlock block;
    getStateInformation (block);

    if (path.isEmpty() || ! writeFileAtomically (fileAt (path), block.getData(), block.getSize()))
    {
        presetName = previousName;
        return false;
    }
    return true;
}

bool TavrelinAudioProcessor::loadPresetFile (const juce::String& path)
{
    clearEngineSound();

    // Only a regular file is read: a named pipe would hold the message
    // thread until a writer came.
    if (path.isEmpty())
        return false;
    const auto read = readRegularFile (fileAt (path), (size_t) kMaxStateBlockBytes + 9);
    if (! read.has_value())
        return false;
    const auto& block = *read;

    // A file cut short can still hold text that parses; its length field
    // tells, since the whole text and the terminating zero must be there.
    if (block.getSize() < 9)
        return false;
    const auto declared = (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    if ((juce::int64) declared + 9 > (juce::int64) block.getSize())
        return false;

    // Only a block of this instrument's state type is taken, whole.
    auto xml = decodeStateBlock (block.getData(), (int) block.getSize());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString())
        || ! namesOnePresetAtMost (*xml))
        return false;

    if (auto* program = findProgram (*xml))
        presetName = program->getStringAttribute ("NAME");
    parameters.replaceState (sanitisedState (*xml, parameters));
    return true;
}

void TavrelinAudioProcessor::clearEngineSound()
{
    if (engine == nullptr)
        return;
    // The audio thread never waits for this: it only tries for the engine
    // and renders silence for a block it cannot get.
    engineSuspended = true;
    {
        const EngineHandOver::Claim claim (handOver);
        engine->prepare (44100.0f, false);
    }
    engineSuspended = false;
}

} // namespace tavrelin
