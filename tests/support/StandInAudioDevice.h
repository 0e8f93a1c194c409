/*
 * Provides a fake audio backend for tests. StandInDeviceType lists one output name and creates a
 * StandInDevice only for that name, passing on its output count. The device keeps its open state,
 * the channels it was last opened with and the callback it was started with. loseServer sets a
 * flag that later calls to open and the current-format getters check.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace tavrelin::test
{

// A device type with one output device, "stand-in", of a fixed number of
// outputs; the device records what it was opened with and can lose its
// server, after which it closes, reads no sample rate and refuses to open,
// as a JACK device does.
class StandInDevice : public juce::AudioIODevice
{
public:
    StandInDevice (const juce::String& typeName, int outputs)
        : juce::AudioIODevice ("stand-in", typeName), numOutputs (outputs) {}

    juce::StringArray getOutputChannelNames() override
    {
        juce::StringArray names;
        // Names run from "out 1" to "out N"; with zero outputs the list is empty.
        for (int i = 0; i < numOutputs; ++i)
            names.add ("out " + juce::String (i + 1));
        return names;
    }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256 }; }
    int getDefaultBufferSize() override { return 256; }

    // Input channels, sample rate and buffer size are ignored. After loseServer this returns "no
    // server" and leaves isOpen false and timesOpened unchanged.
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double, int) override
    {
        if (serverGone)
            return "no server";
        active = outputs;
        opened = true;
        ++timesOpened;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* c) override { callback = c; }
    void stop() override { callback = nullptr; }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    // Reporting zero buffer size and sample rate is how a lost server shows through the getters.
    int getCurrentBufferSizeSamples() override { return serverGone ? 0 : 256; }
    double getCurrentSampleRate() override { return serverGone ? 0.0 : 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // The server shuts the device down.
    void loseServer()
    {
        serverGone = true;
        close();
    }

    // Counts only opens that succeeded, so a test can tell whether a reopen was tried and
    // accepted.
    int timesOpened = 0;

private:
    int numOutputs;
    juce::BigInteger active;
    bool opened = false;
    bool serverGone = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

class StandInDeviceType : public juce::AudioIODeviceType
{
public:
    StandInDeviceType (const juce::String& typeName, int outputs) : juce::AudioIODeviceType (typeName), numOutputs (outputs) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("stand-in");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        // Any non-null device maps to output index 0; asking about inputs gives -1 because the
        // type lists no inputs.
        return device != nullptr && ! asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        // Any other name gets nullptr. The new device is owned by the caller, as
        // AudioIODeviceType::createDevice requires.
        return outputName == "stand-in" ? new StandInDevice (getTypeName(), numOutputs) : nullptr;
    }

private:
    int numOutputs;
};

} // namespace tavrelin::test
