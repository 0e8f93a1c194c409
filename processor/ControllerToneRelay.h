#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tavrelin
{

// Carries a controller-1 value that arrived on the audio thread to the
// "hittone" parameter, whose change notifies the host and the listeners
// under the framework's locks: the audio thread only leaves the value in an
// atomic, and a timer on the message thread hands it on.
class ControllerToneRelay : private juce::Timer
{
public:
    explicit ControllerToneRelay (juce::RangedAudioParameter& tone);
    ~ControllerToneRelay() override;

    // Audio thread: the controller's data byte (0-127). A value not yet
    // handed on is replaced: the parameter only needs the latest.
    void post (int value) noexcept { pending.store (value, std::memory_order_release); }

    // Message thread; the timer calls it. Exposed for tests, which run
    // without the timer's message loop. Whether a value was handed on.
    bool deliver();

    // Message thread: hands a value on and sets the polling rate.
    void timerCallback() override;
    using juce::Timer::getTimerInterval;

private:

    juce::RangedAudioParameter& tone;
    std::atomic<int> pending { -1 };
    int quietTicks = 0;
};

} // namespace tavrelin
