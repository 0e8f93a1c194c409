#include "app/StandaloneProcessor.h"
#include "editor/window/TavrelinAudioProcessorEditor.h"

// The framework's stand-alone wrapper asks for the processor here; the app
// is the one layer that knows both, so it gives the processor its editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    tavrelin::TavrelinAudioProcessor::setEditorFactory (tavrelin::createTavrelinEditor);
    return new tavrelin::StandaloneProcessor();
}
