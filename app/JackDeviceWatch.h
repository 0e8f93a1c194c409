#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace tavrelin
{

// Closes the app's JACK device as soon as it cannot play: when its server
// has gone away, or when it was made but never started because no output
// channel was chosen (a saved set-up with every output unticked). The
// framework's device keeps its server connection in the second state
// without the server's shut-down notice, and closing it later, as picking an
// output in the settings dialog does, deactivates that connection on a
// server that may be gone, which crashes the JACK library. Closed at once it
// lets go while that is safe; the settings dialog then shows no output until
// the user picks one.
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
