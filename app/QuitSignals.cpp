#include "app/QuitSignals.h"

namespace tavrelin
{

namespace
{
// Raised by the handlers on whichever thread a signal lands, cleared by the
// message thread.
volatile std::sig_atomic_t quitRequested = 0;

void requestQuit (int)
{
    quitRequested = 1;
}
} // namespace

QuitSignals::QuitSignals (QuitAction q) : quit (std::move (q))
{
    struct sigaction action {};
    action.sa_handler = requestQuit;
    sigemptyset (&action.sa_mask);
    // A system call that a signal interrupts on another thread (the JACK
    // library's, the audio thread's) resumes instead of failing.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size (signals); ++i)
        sigaction (signals[i], &action, &previous[i]);
    startTimer (100);
}

QuitSignals::~QuitSignals()
{
    stopTimer();
    for (size_t i = 0; i < std::size (signals); ++i)
        sigaction (signals[i], &previous[i], nullptr);
}

void QuitSignals::poll()
{
    if (quitRequested == 0)
        return;

    quitRequested = 0;
    quit();
}

void QuitSignals::quitAsTheCloseButtonDoes()
{
    // The stand-alone app's answer to a quit the system asks for saves the
    // state as its close button does; it also dismisses an open dialog
    // first, which the close button cannot be clicked past.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

} // namespace tavrelin
