#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrelin
{

// Polls the engine's count of non-number samples on the message thread and
// shows the "NAN" warning, one box at a time: while a box is open, further
// reports are absorbed.
class NonNumberWarning : private juce::Timer
{
public:
    using ReportSource = std::function<int()>;
    using ShowWarning = std::function<void (std::function<void()> onDismissed)>;

    explicit NonNumberWarning (ReportSource source, ShowWarning show = showNativeWarning);
    ~NonNumberWarning() override;

    // Exposed for tests, which run without the timer's message loop.
    void poll();
    bool isShowing() const noexcept { return *showing; }

    static void showNativeWarning (std::function<void()> onDismissed);

private:
    void timerCallback() override { poll(); }

    ReportSource source;
    ShowWarning show;
    // Shared with the box's callback, which may outlive this object.
    std::shared_ptr<bool> showing = std::make_shared<bool> (false);
};

} // namespace tavrelin
