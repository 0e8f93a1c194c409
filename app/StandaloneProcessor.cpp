#include "app/StandaloneProcessor.h"

#include "app/MessageBoxes.h"

#include <EditorAssets.h>

namespace tavrelin
{

namespace
{
TavrelinAudioProcessor::Options appOptions()
{
    TavrelinAudioProcessor::Options options;
    options.dialogs = messageBoxes();
    options.dataFolder.changeCurrentDirectory = true;
    // The demo loop reads its file from the data folder; the program carries
    // it, so however the app is started the file is there.
    options.dataFolder.bundledFiles = { { "rools1.mid", EditorAssets::rools1_mid, (size_t) EditorAssets::rools1_midSize } };
    return options;
}
} // namespace

StandaloneProcessor::StandaloneProcessor()
    : TavrelinAudioProcessor (appOptions()),
      nonNumberWarning ([this] { return takeNonNumberReport(); }, getDialogs())
{
}

} // namespace tavrelin
