#pragma once

#include "processor/Dialogs.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace tavrelin
{

// Polls the engine's count of non-number samples on the message thread and
// shows the "NAN" warning, one box at a time: while a box is open, further
// reports are absorbed.
class NonNumberWarning : private juce::Timer
{
public:
    using ReportSource = std::function<int()>;

    NonNumberWarning (ReportSource source, Dialogs dialogs);
    ~NonNumberWarning() override;

    // Exposed for tests, which run without the timer's message loop.
    void poll();
    bool isShowing() const noexcept { return *showing; }

private:
    void timerCallback() override { poll(); }

    ReportSource source;
    Dialogs dialogs;
    // Shared with the box's callback, which may outlive this object.
    std::shared_ptr<bool> showing = std::make_shared<bool> (false);
};

} // namespace tavrelin
