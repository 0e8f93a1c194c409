#pragma once

#include "processor/AtomicFileWrite.h"
#include "processor/Dialogs.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace tavrelin
{

// The few file-system services the data folder needs, in place of the
// desktop shell's calls.
namespace platform
{
// The user's application-data folder: $XDG_CONFIG_HOME when it is set and
// absolute, else $HOME/.config. Absolute, without a trailing separator;
// empty when neither can be found.
juce::String applicationDataFolder();

bool entryExists (const juce::String& path);

bool setCurrentDirectory (const juce::String& path);
} // namespace platform

// A file the program carries for the data folder, such as the demo MIDI file.
struct BundledFile
{
    juce::String name;
    const void* data = nullptr;
    size_t size = 0;
};

struct DataFolderOptions
{
    // Where "Veltrane Data/KV6" is made; an empty function asks the platform.
    std::function<juce::String()> baseFolder;
    // Only the app moves the process into the folder; tests and tools keep
    // their own working directory.
    bool changeCurrentDirectory = false;
    // Written into the folder when missing. Whatever already stands under the
    // name (the user's own file, even a dangling link) is left alone.
    std::vector<BundledFile> bundledFiles;
    // How the bundled files' bytes are written; empty: write(2). Lets a test
    // stand in a failing disk, or a user who puts a file in place meanwhile.
    WriteFunction writeBundledFile;
};

// Creates <application data>/Veltrane Data/KV6, puts the bundled files in
// place and makes it the current directory. Returns the folder's path, or an
// empty string when it could not be made; failures are reported, titled
// with the folder's path, never thrown. A bundled file that cannot be written
// is reported and skipped.
juce::String setUpDataFolder (const DataFolderOptions& options, const Dialogs& dialogs);

} // namespace tavrelin
