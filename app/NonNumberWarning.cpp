#include "app/NonNumberWarning.h"

namespace tavrelin
{

NonNumberWarning::NonNumberWarning (ReportSource s, ShowWarning sh)
    : source (std::move (s)), show (std::move (sh))
{
    startTimer (100);
}

NonNumberWarning::~NonNumberWarning()
{
    stopTimer();
}

void NonNumberWarning::poll()
{
    const int reports = source();
    if (reports == 0 || *showing)
        return;

    *showing = true;
    show ([flag = showing] { *flag = false; });
}

void NonNumberWarning::showNativeWarning (std::function<void()> onDismissed)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "NAN", "nan", nullptr,
                                                 juce::ModalCallbackFunction::create ([onDismissed] (int) { onDismissed(); }));
}

} // namespace tavrelin
