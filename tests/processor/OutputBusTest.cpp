// What a stand-alone wrapper opens for the instrument: it asks the processor
// for its main buses' channels and hands them to the framework's device
// manager. Driven here through the real device manager with a stand-in device
// type, so the outcome is what the app gets on a first start.

#include "tests/processor/ProcessorRig.h"
#include "tests/support/StandInAudioDevice.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

// Catches an output bus that is off by default (the device then opens with
// no output channel and the instrument is silent from its first start), an
// input bus that is on (the wrapper would open an input and warn of
// feedback), and a saved set-up without a channel mask that loses the
// outputs on the next start.
TEST (OutputBus, WrapperOpensTwoOutputsAndNoInput)
{
    // As the wrapper has it: fresh, not yet prepared.
    TemporaryFolder base;
    TavrelinAudioProcessor processor (isolatedOptions (base.get(), nullptr));
    // The wrapper's own steps after it creates the processor.
    processor.disableNonMainBuses();
    const int inputs = processor.getMainBusNumInputChannels();
    const int outputs = processor.getMainBusNumOutputChannels();
    EXPECT_EQ (0, inputs);
    EXPECT_EQ (2, outputs);
    EXPECT_EQ (1, processor.getBusCount (true)) << "the stereo input bus stays, switched off";
    EXPECT_EQ (juce::AudioChannelSet::stereo(), processor.getBus (true, 0)->getLastEnabledLayout());

    struct Case { const char* what; int deviceOutputs; const char* savedSetup; };
    const Case cases[] = {
        { "first start, a two-output server", 2, nullptr },
        { "first start, an eight-output card", 8, nullptr },
        { "saved without a channel mask", 2, R"(<DEVICESETUP deviceType="Stand-in" audioOutputDeviceName="stand-in" audioInputDeviceName=""/>)" },
        { "saved with both channels", 8, R"(<DEVICESETUP deviceType="Stand-in" audioOutputDeviceName="stand-in" audioInputDeviceName="" audioDeviceOutChans="11"/>)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioDeviceManager manager;
        manager.addAudioDeviceType (std::make_unique<StandInDeviceType> ("Stand-in", c.deviceOutputs));
        const auto saved = c.savedSetup != nullptr ? juce::parseXML (c.savedSetup) : nullptr;
        EXPECT_EQ (juce::String(), manager.initialise (inputs, outputs, saved.get(), true));
        auto* device = manager.getCurrentAudioDevice();
        ASSERT_NE (nullptr, device);
        EXPECT_TRUE (device->isOpen());
        EXPECT_EQ (3, device->getActiveOutputChannels().toInteger()) << "outputs 1 and 2";
    }
}

} // namespace
} // namespace tavrelin::test
