#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Components, fonts and look-and-feels need the framework's GUI side and a
// message manager on the thread that runs the tests.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
