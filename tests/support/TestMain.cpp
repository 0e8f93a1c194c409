#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// Last: Xlib's macros would clash with the names in the headers above.
#include <X11/Xlib.h>

namespace
{
// The framework installs its forgiving X error handlers only inside a real
// application; without them Xlib ends the process on the first request the
// bare test server refuses (no window manager: WM_STATE is not an atom), as
// soon as a top-level window such as an alert window goes on the desktop.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// The message manager (timers, parameter notifications) and, for the editor's
// tests, the desktop, for the whole run. Set up only when tests run, so that
// listing them needs no display; the engine tests do not mind it.
class JuceEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Without a display the framework tries ":0", which may be another
        // test's private X server that goes away mid-run. Tests that draw get
        // their own server from with_xvfb.sh.
        if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == 0)
            setenv ("DISPLAY", ":65535", 1);
        XSetErrorHandler (ignoreXError);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
        juce.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

// The one main of every test executable.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
