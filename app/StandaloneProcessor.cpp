#include "app/StandaloneProcessor.h"

#include <EditorAssets.h>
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
    // The demo loop reads its file from the data folder; the program carries
    // it, so however the app is started the file is there.
    options.dataFolder.bundledFiles = { { "rools1.mid", EditorAssets::rools1_mid, (size_t) EditorAssets::rools1_midSize } };
    options.reportFailure = showMessageBox;
    return options;
}
} // namespace

StandaloneProcessor::StandaloneProcessor()
    : TavrelinAudioProcessor (appOptions()),
      nonNumberWarning ([this] { return takeNonNumberReport(); })
{
}

} // namespace tavrelin
