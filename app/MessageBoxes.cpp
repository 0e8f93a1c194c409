/*
 * Maps the app's two dialog kinds onto the framework's boxes: a report's optional dismissal
 * callback becomes a modal callback, and a question's answer callback is told whether the first
 * button was chosen. messageBoxes bundles both functions into one Dialogs value.
 */
#include "app/MessageBoxes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

namespace
{
juce::MessageBoxIconType iconType (DialogIcon icon)
{
    return icon == DialogIcon::warning ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::NoIcon;
}

void showReport (Report report)
{
    juce::ModalComponentManager::Callback* dismissed = nullptr;
    // With no onDismissed, dismissed stays null, so the box calls nothing back.
    if (report.onDismissed)
        dismissed = juce::ModalCallbackFunction::create ([onDismissed = std::move (report.onDismissed)] (int) { onDismissed(); });
    juce::NativeMessageBox::showMessageBoxAsync (iconType (report.icon), report.title, report.message, nullptr, dismissed);
}

void askQuestion (Question question)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType (iconType (question.icon))
                             .withTitle (question.title)
                             .withMessage (question.message)
                             .withButton (question.yesButton)
                             .withButton (question.noButton);
    // onAnswer is moved into the lambda, so question's copy is empty afterwards; an empty one is
    // skipped when the box closes.
    juce::AlertWindow::showAsync (options, [onAnswer = std::move (question.onAnswer)] (int result)
    {
        // The first button returns 1; the second, like the escape key, 0.
        if (onAnswer)
            onAnswer (result == 1);
    });
}
} // namespace

Dialogs messageBoxes()
{
    return { showReport, askQuestion };
}

} // namespace tavrelin
