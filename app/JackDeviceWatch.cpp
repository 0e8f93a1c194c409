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
    if (manager == nullptr)
        return;

    // A device whose server went away has let go of it already and refuses
    // to open; only one that was never started is opened here.
    auto* device = manager->getCurrentAudioDevice();
    if (device != nullptr && device->getTypeName() == "JACK" && ! device->isOpen())
        device->open ({}, {}, device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
}

juce::AudioDeviceManager* JackDeviceWatch::wrapperDeviceManager()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    return holder != nullptr ? &holder->deviceManager : nullptr;
}

} // namespace tavrelin
