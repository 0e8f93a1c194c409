#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The one main of every test executable. The processor needs the message
// manager (timers, parameter notifications); the engine tests do not mind it.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
