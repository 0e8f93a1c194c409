#include "app/JackDeviceWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

// The wrapper's own header: its holder owns the device manager.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace tavrelin
{

JackDeviceWatch::JackDeviceWatch (DeviceManagerSource s) : source (std::move (s))
{
    startTimer (250);
}

JackDeviceWatch::~JackDeviceWatch()
{
    stopTimer();
}

void JackDeviceWatch::poll()
{
    auto* manager = source ? source() : nullptr;
    auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    if (device == nullptr || device->getTypeName() != "JACK" || device->isOpen())
    {
        pollsWithoutServer = 0;
        return;
    }

    // Only a device without a connection reads no sample rate: its server
    // went away, and it closed itself then. One never opened keeps its
    // connection.
    if (device->getCurrentSampleRate() > 0.0)
    {
        pollsWithoutServer = 0;
        device->open ({}, {}, device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
        return;
    }

    // The JACK library goes on calling the device (its shut-down and port
    // notices) while the server winds down, and the framework never takes
    // the device's address back from it: deleted at once, the device was
    // called after it was gone and the app crashed.
    if (++pollsWithoutServer < pollsBeforeLettingGo)
        return;

    pollsWithoutServer = 0;
    manager->closeAudioDevice();
    // The manager tells no one of a close; an open settings dialog would go
    // on showing the device chosen.
    manager->sendChangeMessage();
}

juce::AudioDeviceManager* JackDeviceWatch::wrapperDeviceManager()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    return holder != nullptr ? &holder->deviceManager : nullptr;
}

} // namespace tavrelin
