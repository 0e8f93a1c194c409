#include "app/StandaloneProcessor.h"

// The framework's stand-alone wrapper asks for the processor here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tavrelin::StandaloneProcessor();
}
