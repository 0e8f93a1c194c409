#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

TavrelinAudioProcessor* askedBy = nullptr;

juce::AudioProcessorEditor* recordingFactory (TavrelinAudioProcessor& processor)
{
    askedBy = &processor;
    return nullptr;
}

// Catches a processor that claims an editor nobody installed (the wrapper
// would open an empty window), or that does not hand itself to the installed
// maker. The factory is process-wide, so the test removes it again.
TEST (EditorFactory, EditorExistsOnlyOnceTheAppInstallsItsMaker)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditor(), nullptr);

    TavrelinAudioProcessor::setEditorFactory (recordingFactory);
    EXPECT_TRUE (p.hasEditor());
    p.createEditor();
    EXPECT_EQ (askedBy, &p);

    TavrelinAudioProcessor::setEditorFactory (nullptr);
    EXPECT_FALSE (p.hasEditor());
}

} // namespace
} // namespace tavrelin::test
