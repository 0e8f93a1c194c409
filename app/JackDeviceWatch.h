#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace tavrelin
{

// Watches the app's JACK device for two states the framework leaves it in.
//
// Made but never opened, which the framework does when no output channel is
// chosen (a saved set-up with every output unticked): such a device holds a
// connection to the server that was never activated, so the server's
// shut-down notice never reaches it; closing it later, as picking an output
// in the settings dialog does, then deactivates that connection on a server
// that is gone, and the JACK library crashes. Opened without channels, it is
// activated and connects nothing: the user's choice of no output stands, and
// a shut-down is heard.
//
// Closed by its server's shut-down: the device drops its connection and
// closes itself, but the device manager still holds it, so the settings
// dialog shows it chosen at 0 Hz and picking it again changes nothing. The
// manager closes it too, about a second later: the dialog shows no device,
// and picking the output once makes a new one on the server that is back.
// Nothing reconnects by itself.
class JackDeviceWatch : private juce::Timer
{
public:
    using DeviceManagerSource = std::function<juce::AudioDeviceManager*()>;

    explicit JackDeviceWatch (DeviceManagerSource source = wrapperDeviceManager);
    ~JackDeviceWatch() override;

    // Exposed for tests, which run without the timer's message loop.
    void poll();

    // Polls in a row (250 ms apart) that see a device without its server
    // before the manager closes it.
    static constexpr int pollsBeforeLettingGo = 5;

    // The stand-alone wrapper's device manager, once its window exists.
    static juce::AudioDeviceManager* wrapperDeviceManager();

private:
    void timerCallback() override { poll(); }

    DeviceManagerSource source;
    int pollsWithoutServer = 0;
};

} // namespace tavrelin
