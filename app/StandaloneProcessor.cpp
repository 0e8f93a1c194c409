#include "app/StandaloneProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

namespace
{
void showMessageBox (const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
}

TavrelinAudioProcessor::Options appOptions()
{
    TavrelinAudioProcessor::Options options;
    options.dataFolder.reportFailure = showMessageBox;
    options.dataFolder.changeCurrentDirectory = true;
    options.reportFailure = showMessageBox;
    return options;
}
} // namespace

StandaloneProcessor::StandaloneProcessor()
    : TavrelinAudioProcessor (appOptions()),
      nonNumberWarning ([this] {
          auto* engine = getEngine();
          return engine != nullptr ? engine->takeNonNumberReport() : 0;
      })
{
}

} // namespace tavrelin
