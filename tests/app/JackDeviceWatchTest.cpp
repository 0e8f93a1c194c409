#include "app/JackDeviceWatch.h"
#include "tests/support/StandInAudioDevice.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

// Catches a JACK device that the framework made but never started (a saved
// set-up with no output chosen) and that the watch leaves unstarted: it never
// hears of its server's shut-down, and closing it later on a server that is
// gone crashes the JACK library. Also catches a watch that touches a device
// that runs, one whose server went away, or another type's device.
TEST (JackDeviceWatch, StartsOnlyAJackDeviceThatWasNeverStarted)
{
    const char* noOutput = R"(<DEVICESETUP deviceType="%s" audioOutputDeviceName="stand-in" audioDeviceOutChans="0"/>)";
    struct Case
    {
        const char* what;
        const char* type;
        bool chooseNoOutput;
        bool loseServer;
        int timesOpenedAfter;
        bool openAfter;
    };
    const Case cases[] = {
        { "JACK, no output chosen", "JACK", true, false, 1, true },
        { "JACK, running", "JACK", false, false, 1, true },
        { "JACK, server gone", "JACK", false, true, 1, false },
        { "another type, no output chosen", "ALSA", true, false, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::AudioDeviceManager manager;
        manager.addAudioDeviceType (std::make_unique<StandInDeviceType> (c.type, 2));
        const auto setup = juce::parseXML (juce::String (noOutput).replace ("%s", c.type));
        manager.initialise (0, 2, c.chooseNoOutput ? setup.get() : nullptr, false);
        auto* device = dynamic_cast<StandInDevice*> (manager.getCurrentAudioDevice());
        ASSERT_NE (nullptr, device);
        if (c.loseServer)
            device->loseServer();

        JackDeviceWatch watch ([&manager] { return &manager; });
        watch.poll();
        watch.poll();

        EXPECT_EQ (device, manager.getCurrentAudioDevice()) << "the device is the user's choice and stays";
        EXPECT_EQ (c.timesOpenedAfter, device->timesOpened);
        EXPECT_EQ (c.openAfter, device->isOpen());
        EXPECT_TRUE (device->getActiveOutputChannels().isZero() == c.chooseNoOutput) << "no output is connected by the watch";
    }

    JackDeviceWatch withoutWrapper ([] { return nullptr; });
    withoutWrapper.poll();
}

} // namespace
} // namespace tavrelin::test
