// The stand-alone wrapper's entry point. It lives in the app target rather
// than the processor library, so the library and its tests stay free of the
// editor.
#include "editor/TavrelinAudioProcessorEditor.h"
#include "processor/TavrelinAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    tavrelin::TavrelinAudioProcessor::setEditorFactory (tavrelin::createTavrelinEditor);
    return new tavrelin::TavrelinAudioProcessor();
}
