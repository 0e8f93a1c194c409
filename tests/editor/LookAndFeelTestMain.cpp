#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Last: Xlib's macros would clash with the names in the headers above.
#include <X11/Xlib.h>

namespace
{
// The framework installs its forgiving X error handlers only inside a real
// application; without them Xlib ends the process on the first request the
// bare test server refuses (no window manager: WM_STATE is not an atom).
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// Components, fonts and the desktop need the framework's message manager on
// the thread that runs the tests.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
