#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>
#include <iterator>

namespace tavrelin
{

// Quits the app on SIGINT, SIGTERM and SIGHUP (Ctrl+C in its terminal, a
// `kill`, a closed terminal, a logout) the way its close button does: the
// state goes into the settings file and the exit status is 0. Left to the
// framework, SIGINT quits without that save and the other two end the
// process at once, losing every change since the app opened.
//
// The handlers replace whatever was installed before (the framework's SIGINT
// handler among them) for this object's lifetime. They only raise a flag:
// nothing else is safe inside a handler, which may interrupt any thread
// anywhere. The message thread polls the flag and quits.
class QuitSignals : private juce::Timer
{
public:
    using QuitAction = std::function<void()>;

    explicit QuitSignals (QuitAction quit = quitAsTheCloseButtonDoes);
    ~QuitSignals() override;

    // Exposed for tests, which run without the timer's message loop.
    void poll();

    // The app's answer to a quit the system asks for: the close button's
    // save of the state, open dialogs dismissed, then the framework's quit.
    static void quitAsTheCloseButtonDoes();

private:
    void timerCallback() override { poll(); }

    static constexpr int signals[] = { SIGINT, SIGTERM, SIGHUP };

    QuitAction quit;
    struct sigaction previous[std::size (signals)] {};
};

} // namespace tavrelin
