/*
 * Finds the user's application-data folder, makes "Veltrane Data/KV6" inside it, and copies in
 * each bundled file whose name is free. The platform helpers read the environment and call stat
 * and chdir directly. Any failure goes to the Dialogs as a report titled with the folder's path,
 * and the caller then gets an empty string.
 */
#include "processor/DataFolder.h"

#include "processor/AtomicFileWrite.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelin
{

namespace platform
{
namespace
{
juce::String withoutTrailingSeparators (juce::String path)
{
    // The length check keeps a lone root: "/home/u//" becomes "/home/u", and "/" stays "/".
    while (path.length() > 1 && path.endsWithChar ('/'))
        path = path.dropLastCharacters (1);
    return path;
}

juce::String absoluteEnvironmentPath (const char* name)
{
    const char* value = std::getenv (name);
    // An unset or relative value counts as not found, so the caller moves on to the next variable.
    if (value == nullptr || value[0] != '/')
        return {};
    return withoutTrailingSeparators (juce::String::fromUTF8 (value));
}
} // namespace

juce::String applicationDataFolder()
{
    if (auto config = absoluteEnvironmentPath ("XDG_CONFIG_HOME"); config.isNotEmpty())
        return config;
    if (auto home = absoluteEnvironmentPath ("HOME"); home.isNotEmpty())
        return home == "/" ? juce::String ("/.config") : home + "/.config";
    return {};
}

bool entryExists (const juce::String& path)
{
    struct stat info;
    return ::stat (path.toRawUTF8(), &info) == 0;
}

bool setCurrentDirectory (const juce::String& path)
{
    return ::chdir (path.toRawUTF8()) == 0;
}
} // namespace platform

namespace
{
// A link counts as present even when it leads nowhere: it is the user's.
bool nameIsTaken (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

void placeBundledFiles (const juce::File& folder, const DataFolderOptions& options, const Dialogs& dialogs)
{
    for (const auto& bundled : options.bundledFiles)
    {
        const auto target = folder.getChildFile (bundled.name);
        if (nameIsTaken (target))
            continue;

        // The name is checked again as the copy takes it: what the user put
        // there meanwhile is theirs too.
        errno = 0;
        const auto result = writeNewFileAtomically (target, bundled.data, bundled.size, options.writeBundledFile);
        // nameTaken is not reported, because the file the user put there in the meantime stays as
        // it is.
        if (result != NewFileResult::failed)
            continue;

        // errno was zeroed before the write, so a failure that set no errno is reported as "write
        // failed" rather than with an older error's text.
        const juce::String reason = errno != 0 ? juce::String (std::strerror (errno)) : juce::String ("write failed");
        dialogs.report ({ folder.getFullPathName(), bundled.name + " could not be written here: " + reason + "." });
    }
}
} // namespace

juce::String setUpDataFolder (const DataFolderOptions& options, const Dialogs& dialogs)
{
    const auto base = options.baseFolder ? options.baseFolder() : platform::applicationDataFolder();
    const auto joined = base + "/" + "Veltrane Data" + "/" + "KV6";

    // Without an application-data folder the path would start at the
    // file-system root; nothing is made there.
    if (base.isEmpty())
    {
        dialogs.report ({ joined, "The application data folder could not be found." });
        return {};
    }

    const juce::File folder (joined);
    const auto result = folder.createDirectory();
    if (result.failed())
    {
        dialogs.report ({ joined, result.getErrorMessage() });
        return {};
    }

    placeBundledFiles (folder, options, dialogs);

    const auto fullPath = folder.getFullPathName();
    // The result of chdir is not checked, and the folder's path is returned either way.
    if (options.changeCurrentDirectory && fullPath.isNotEmpty() && platform::entryExists (fullPath))
        platform::setCurrentDirectory (fullPath);
    return fullPath;
}

} // namespace tavrelin
