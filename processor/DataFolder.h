#pragma once

#include <juce_core/juce_core.h>

#include <functional>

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

using FailureReporter = std::function<void (const juce::String& title, const juce::String& message)>;

struct DataFolderOptions
{
    // Where "Veltrane Data/KV6" is made; an empty function asks the platform.
    std::function<juce::String()> baseFolder;
    FailureReporter reportFailure;
    // Only the app moves the process into the folder; tests and tools keep
    // their own working directory.
    bool changeCurrentDirectory = false;
};

// Creates <application data>/Veltrane Data/KV6 and makes it the current
// directory. Returns the folder's path, or an empty string when it could not
// be made; failures are reported, never thrown.
juce::String setUpDataFolder (const DataFolderOptions& options);

} // namespace tavrelin
