#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

namespace tavrelin
{

enum class DialogIcon
{
    none,
    warning
};

// Something the user must know, with a single "OK" button. onDismissed, when
// set, runs once the box is closed.
struct Report
{
    juce::String title, message;
    DialogIcon icon = DialogIcon::none;
    std::function<void()> onDismissed {};
};

// A choice between two buttons; onAnswer learns whether the first was chosen.
struct Question
{
    juce::String title, message;
    juce::String yesButton, noButton;
    DialogIcon icon = DialogIcon::warning;
    std::function<void (bool yes)> onAnswer {};
};

// Where the processor, the editor and the app show their reports and ask
// their questions. The app installs the framework's message boxes and hands
// them to the processor, which passes them on; tests install recorders.
struct Dialogs
{
    std::function<void (Report)> showReport;
    std::function<void (Question)> askQuestion;

    // With nothing installed (tests, tools) no window opens: a report counts
    // as dismissed at once, and a question as declined, which changes nothing.
    void report (Report r) const
    {
        if (showReport)
            showReport (std::move (r));
        else if (r.onDismissed)
            r.onDismissed();
    }

    void ask (Question q) const
    {
        if (askQuestion)
            askQuestion (std::move (q));
        else if (q.onAnswer)
            q.onAnswer (false);
    }
};

} // namespace tavrelin
