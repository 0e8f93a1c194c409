// What a stand-alone wrapper opens for the instrument: it asks the processor
// for its main buses' channels and hands them to the framework's device
// manager. Driven here through the real device manager with a stand-in device
// type, so the outcome is what the app gets on a first start.

#include "tests/processor/ProcessorRig.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

// One device with a fixed number of outputs that records what it was opened with.
class StandInDevice : public juce::AudioIODevice
{
public:
    explicit StandInDevice (int outputs) : juce::AudioIODevice ("stand-in", "Stand-in"), numOutputs (outputs) {}

    juce::StringArray getOutputChannelNames() override
    {
        juce::StringArray names;
        for (int i = 0; i < numOutputs; ++i)
            names.add ("out " + juce::String (i + 1));
        return names;
    }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        active = outputs;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* c) override { callback = c; }
    void stop() override { callback = nullptr; }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    int numOutputs;
    juce::BigInteger active;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

class StandInDeviceType : public juce::AudioIODeviceType
{
public:
    explicit StandInDeviceType (int outputs) : juce::AudioIODeviceType ("Stand-in"), numOutputs (outputs) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("stand-in");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr && ! asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        return outputName == "stand-in" ? new StandInDevice (numOutputs) : nullptr;
    }

private:
    int numOutputs;
};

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
        manager.addAudioDeviceType (std::make_unique<StandInDeviceType> (c.deviceOutputs));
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
