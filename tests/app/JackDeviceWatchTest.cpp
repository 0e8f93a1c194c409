#include "app/JackDeviceWatch.h"
#include "tests/support/StandInAudioDevice.h"

#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

// Counts what an open settings dialog would hear from the device manager.
struct HeardChanges : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// A device manager on the stand-in device of the given type, either on the
// framework's default set-up or on a saved one with no output chosen, in
// which the framework makes the device but never opens it.
void initialiseOnStandIn (juce::AudioDeviceManager& manager, const char* type, bool chooseNoOutput)
{
    manager.addAudioDeviceType (std::make_unique<StandInDeviceType> (type, 2));
    const auto noOutput = juce::parseXML (juce::String (R"(<DEVICESETUP deviceType="%s" audioOutputDeviceName="stand-in" audioDeviceOutChans="0"/>)")
                                              .replace ("%s", type));
    manager.initialise (0, 2, chooseNoOutput ? noOutput.get() : nullptr, false);
}

// Catches a JACK device that the framework made but never started (a saved
// set-up with no output chosen) and that the watch leaves unstarted: it never
// hears of its server's shut-down, and closing it later on a server that is
// gone crashes the JACK library. Catches a JACK device whose server went away
// and that the manager still holds: the settings dialog shows it chosen at
// 0 Hz, and picking the output again changes nothing; and one deleted at the
// first sight, which the JACK library may still call. Also catches a watch
// that touches a device that runs or another type's device, that connects an
// output the user did not choose, or that keeps an open dialog unaware.
TEST (JackDeviceWatch, StartsADeviceNeverStartedAndClosesOneWhoseServerWentAway)
{
    struct Case
    {
        const char* what;
        const char* type;
        bool chooseNoOutput;
        bool loseServer;
        bool closedByManager;
        int timesOpenedAfter;
        bool openAfter;
    };
    const Case cases[] = {
        { "JACK, no output chosen", "JACK", true, false, false, 1, true },
        { "JACK, running", "JACK", false, false, false, 1, true },
        { "JACK, server gone", "JACK", false, true, true, 1, false },
        { "another type, no output chosen", "ALSA", true, false, false, 0, false },
        { "another type, server gone", "ALSA", false, true, false, 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HeardChanges dialog;
        juce::AudioDeviceManager manager;
        initialiseOnStandIn (manager, c.type, c.chooseNoOutput);
        auto* device = dynamic_cast<StandInDevice*> (manager.getCurrentAudioDevice());
        ASSERT_NE (nullptr, device);
        if (c.loseServer)
            device->loseServer();
        manager.addChangeListener (&dialog);

        JackDeviceWatch watch ([&manager] { return &manager; });
        watch.poll();
        EXPECT_EQ (device, manager.getCurrentAudioDevice()) << "held at first sight, while the JACK library may still call it";
        for (int poll = 1; poll < JackDeviceWatch::pollsBeforeLettingGo; ++poll)
            watch.poll();
        manager.dispatchPendingMessages();

        if (c.closedByManager)
        {
            EXPECT_EQ (nullptr, manager.getCurrentAudioDevice()) << "the manager lets go of the dead device";
            EXPECT_EQ (1, dialog.count) << "an open settings dialog shows no device";

            // What the settings dialog does when the output is picked.
            auto pick = manager.getAudioDeviceSetup();
            pick.useDefaultOutputChannels = true;
            EXPECT_EQ ("", manager.setAudioDeviceSetup (pick, true).toStdString());
            auto* again = manager.getCurrentAudioDevice();
            EXPECT_TRUE (again != nullptr && again->isOpen()) << "picking the output once opens it again";
        }
        else
        {
            EXPECT_EQ (device, manager.getCurrentAudioDevice()) << "the device is the user's choice and stays";
            EXPECT_EQ (0, dialog.count);
            EXPECT_EQ (c.timesOpenedAfter, device->timesOpened);
            EXPECT_EQ (c.openAfter, device->isOpen());
            EXPECT_TRUE (device->getActiveOutputChannels().isZero() == c.chooseNoOutput) << "no output is connected by the watch";
        }
        manager.removeChangeListener (&dialog);
    }
}

// Catches a count of polls without a server that outlives its device: when
// the user has replaced a dead device before the watch let go of it, and the
// new one loses its server too, the new one would be let go of at first
// sight, while the JACK library may still call it.
TEST (JackDeviceWatch, CountsAgainForEachDeviceThatLosesItsServer)
{
    juce::AudioDeviceManager manager;
    initialiseOnStandIn (manager, "JACK", false);
    const auto loseServer = [&manager] { dynamic_cast<StandInDevice&> (*manager.getCurrentAudioDevice()).loseServer(); };
    JackDeviceWatch watch ([&manager] { return &manager; });

    loseServer();
    for (int poll = 1; poll < JackDeviceWatch::pollsBeforeLettingGo; ++poll)
        watch.poll();
    // "<< none >>" and then the output, picked in the settings dialog.
    auto none = manager.getAudioDeviceSetup();
    none.outputDeviceName = {};
    manager.setAudioDeviceSetup (none, true);
    auto output = none;
    output.outputDeviceName = "stand-in";
    output.useDefaultOutputChannels = true;
    ASSERT_EQ ("", manager.setAudioDeviceSetup (output, true).toStdString());
    watch.poll();

    loseServer();
    auto* replacement = manager.getCurrentAudioDevice();
    watch.poll();
    EXPECT_EQ (replacement, manager.getCurrentAudioDevice()) << "held at first sight, while the JACK library may still call it";
}

// Catches a watch that fails, or stops watching for good, while the wrapper's
// window, and with it the device manager, is not there yet.
TEST (JackDeviceWatch, WaitsForTheWrapper)
{
    juce::AudioDeviceManager manager;
    initialiseOnStandIn (manager, "JACK", true);
    auto* device = dynamic_cast<StandInDevice*> (manager.getCurrentAudioDevice());
    ASSERT_NE (nullptr, device);

    juce::AudioDeviceManager* wrapper = nullptr;
    JackDeviceWatch watch ([&wrapper] { return wrapper; });
    watch.poll();
    EXPECT_FALSE (device->isOpen()) << "nothing is watched without the wrapper";
    wrapper = &manager;
    watch.poll();
    EXPECT_TRUE (device->isOpen()) << "the wrapper's device is watched once it is there";
}

} // namespace
} // namespace tavrelin::test
