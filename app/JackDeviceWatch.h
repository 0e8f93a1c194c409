#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace tavrelin
{

// Starts the app's JACK device when the framework made it but never opened
// it, which it does when no output channel is chosen (a saved set-up with
// every output unticked). Such a device holds a connection to the server
// that was never activated, so the server's shut-down notice never reaches
// it; closing it later, as picking an output in the settings dialog does,
// then deactivates that connection on a server that is gone, and the JACK
// library crashes. Opened without channels, it is activated and connects
// nothing: the user's choice of no output stands, and a shut-down is heard.
class JackDeviceWatch : private juce::Timer
{
public:
    using DeviceManagerSource = std::function<juce::AudioDeviceManager*()>;

    explicit JackDeviceWatch (DeviceManagerSource source = wrapperDeviceManager);
    ~JackDeviceWatch() override;

    // Exposed for tests, which run without the timer's message loop.
    void poll();

    // The stand-alone wrapper's device manager, once its window exists.
    static juce::AudioDeviceManager* wrapperDeviceManager();

private:
    void timerCallback() override { poll(); }

    DeviceManagerSource source;
};

} // namespace tavrelin
