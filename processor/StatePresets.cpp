#include "processor/TavrelinAudioProcessor.h"

#include "engine/DrumheadEngine.h"
#include "processor/AtomicFileWrite.h"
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

    // Nothing without bytes is opened: opening a named pipe would wait for a
    // writer that never comes.
    const auto file = path.isEmpty() ? juce::File() : fileAt (path);
    if (! file.existsAsFile() || file.getSize() <= 0 || file.getSize() > kMaxStateBlockBytes + 9)
        return false;

    juce::MemoryBlock block;
    {
        juce::FileInputStream in (file);
        if (in.failedToOpen())
            return false;
        const auto expected = in.getTotalLength();
        if (expected <= 0 || (size_t) in.readIntoMemoryBlock (block, (ssize_t) expected) != (size_t) expected
            || ! in.isExhausted())
            return false;
    }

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
