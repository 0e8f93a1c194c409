#include "processor/DataFolder.h"
#include "tests/processor/ProcessorRig.h"
#include "tests/support/ScopedPermissionChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrelin::test
{
namespace
{

DataFolderOptions optionsFor (juce::String base)
{
    DataFolderOptions options;
    options.baseFolder = [base] { return base; };
    options.changeCurrentDirectory = false;
    return options;
}

// Catches a folder made under the wrong name or not at all, missing parents
// that are not made, a failure reported for a folder that already exists, and
// a change of the current directory that the options switched off.
TEST (DataFolder, CreatesVeltraneDataKv6UnderTheBase)
{
    TemporaryFolder temp;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    struct Case { const char* what; juce::String base; };
    const Case cases[] = {
        { "fresh base", temp.path() },
        { "same base again", temp.path() },
        { "base whose parents are missing", temp.path() + "/one/two" },
    };
    for (const auto& c : cases)
    {
        std::vector<Failure> failures;
        const auto made = setUpDataFolder (optionsFor (c.base), recordingDialogs (failures));
        const juce::File expected (c.base + "/Veltrane Data/KV6");
        EXPECT_EQ (made, expected.getFullPathName()) << c.what;
        EXPECT_TRUE (expected.isDirectory()) << c.what;
        EXPECT_TRUE (failures.empty()) << c.what;
    }
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), cwd);
}

// Catches a failed look-up that makes "Veltrane Data" at the file-system root
// (this runs as root in CI, where that would succeed), a creation failure
// that goes unreported, lacks the path in its title or carries an icon, and
// a failure that stops the processor's construction.
TEST (DataFolder, FailuresAreReportedAndNothingIsMadeAtTheRoot)
{
    TemporaryFolder temp;
    const auto blocker = temp.get().getChildFile ("a file");
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));

    struct Case { const char* what; juce::String base; juce::String title; };
    const Case cases[] = {
        { "look-up failed", "", "/Veltrane Data/KV6" },
        { "a file where the base should be", blocker.getFullPathName(), blocker.getFullPathName() + "/Veltrane Data/KV6" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const bool rootHadIt = juce::File ("/Veltrane Data").exists();
        std::vector<Failure> failures;
        EXPECT_EQ (setUpDataFolder (optionsFor (c.base), recordingDialogs (failures)), "");
        ASSERT_EQ (failures.size(), 1u);
        EXPECT_EQ (failures[0].title, c.title);
        EXPECT_TRUE (failures[0].message.isNotEmpty());
        EXPECT_EQ (failures[0].icon, DialogIcon::none);
        if (! rootHadIt)
        {
            EXPECT_FALSE (juce::File ("/Veltrane Data").exists());
        }

        failures.clear();
        TavrelinAudioProcessor::Options options;
        options.dataFolder = optionsFor (c.base);
        options.dialogs = recordingDialogs (failures);
        TavrelinAudioProcessor processor (options);
        EXPECT_EQ (failures.size(), 1u);
        EXPECT_EQ (processor.presetName, "no name");
        EXPECT_NE (processor.getEngine(), nullptr);
    }
}

// Catches a bundled file that is not put in place (the demo loop would stay
// silent when the app is started straight from the build), one that replaces
// what the user has under its name, even what the user put there while the
// copy was being written, and a failed write that goes unreported,
// stops the set-up or leaves a partial file behind.
TEST (DataFolder, BundledFilesArePutInPlaceOnlyWhereNothingStands)
{
    const juce::String bundledBytes = "MThd bundled demo";
    const juce::String usersBytes = "the user's own file";

    struct Case
    {
        const char* what;
        std::function<void (const juce::File& folder)> before;
        bool readOnly;
        const char* expected; // whose bytes the name holds afterwards; null: no file
        bool reported;
        // How the copy is written into the folder; empty: as the app does.
        std::function<WriteFunction (const juce::File& folder)> writer = {};
    };
    // The user saves a file under the name while the copy is being written.
    const auto userWritesMeanwhile = [&] (const juce::File& folder)
    {
        return [&usersBytes, target = folder.getChildFile ("demo.mid")] (int fd, const void* data, size_t size) -> ssize_t
        {
            if (! target.exists())
                target.replaceWithText (usersBytes);
            return ::write (fd, data, size);
        };
    };
    const Case cases[] = {
        { "fresh folder", [] (const juce::File&) {}, false, "bundled", false },
        { "the user's own file",
          [&] (const juce::File& folder) { folder.getChildFile ("demo.mid").replaceWithText (usersBytes); }, false, "user", false },
        { "a dangling link",
          [] (const juce::File& folder) { ASSERT_EQ (0, ::symlink ("nowhere.mid", folder.getChildFile ("demo.mid").getFullPathName().toRawUTF8())); },
          false, nullptr, false },
        { "a read-only folder", [] (const juce::File&) {}, true, nullptr, true },
        { "the user's own file, put in place while the copy is written", [] (const juce::File&) {}, false, "user", false,
          userWritesMeanwhile },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryFolder temp;
        const auto folder = temp.get().getChildFile ("Veltrane Data/KV6");
        ASSERT_TRUE (folder.createDirectory());
        c.before (folder);
        ASSERT_EQ (0, ::chmod (folder.getFullPathName().toRawUTF8(), c.readOnly ? 0555 : 0755));

        std::vector<Failure> failures;
        auto options = optionsFor (temp.path());
        options.bundledFiles = { { "demo.mid", bundledBytes.toRawUTF8(), (size_t) bundledBytes.getNumBytesAsUTF8() } };
        if (c.writer)
            options.writeBundledFile = c.writer (folder);
        juce::String made;
        {
            const ScopedPermissionChecks permissions;
            made = setUpDataFolder (options, recordingDialogs (failures));
        }
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

        EXPECT_EQ (folder.getFullPathName(), made) << "the folder itself is still usable";
        const auto target = folder.getChildFile ("demo.mid");
        if (c.expected == nullptr)
        {
            EXPECT_FALSE (target.existsAsFile());
        }
        else
        {
            EXPECT_EQ (std::string (c.expected) == "user" ? usersBytes : bundledBytes, target.loadFileAsString());
        }
        EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false, ".*").isEmpty()) << "a partial file is left behind";
        ASSERT_EQ (c.reported ? 1u : 0u, failures.size());
        if (c.reported)
        {
            EXPECT_EQ (folder.getFullPathName(), failures[0].title);
            EXPECT_TRUE (failures[0].message.contains ("demo.mid")) << failures[0].message;
        }
    }
}

// Sets or removes environment variables for one scope and puts the old
// values back afterwards.
class ScopedEnvironment
{
public:
    void set (const char* name, std::optional<std::string> value)
    {
        if (saved.find (name) == saved.end())
        {
            const char* old = std::getenv (name);
            saved[name] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
        }
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
            if (value)
                ::setenv (name.c_str(), value->c_str(), 1);
            else
                ::unsetenv (name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

// Catches a relative or empty $XDG_CONFIG_HOME taken as the base (the folder
// would follow the current directory), a trailing separator that doubles in
// the joined path, and a base invented when neither variable helps.
TEST (DataFolder, ApplicationDataFolderFollowsTheEnvironment)
{
    using V = std::optional<std::string>;
    struct Case { V xdg, home; const char* expected; };
    const Case cases[] = {
        { "/srv/config", "/home/me", "/srv/config" },
        { "/srv/config/", "/home/me", "/srv/config" },
        { "relative/config", "/home/me", "/home/me/.config" },
        { "", "/home/me/", "/home/me/.config" },
        { std::nullopt, "/home/me", "/home/me/.config" },
        { std::nullopt, "/", "/.config" },
        { std::nullopt, "home/me", "" },
        { "relative", std::nullopt, "" },
        { std::nullopt, std::nullopt, "" },
    };
    for (const auto& c : cases)
    {
        ScopedEnvironment environment;
        environment.set ("XDG_CONFIG_HOME", c.xdg);
        environment.set ("HOME", c.home);
        EXPECT_EQ (platform::applicationDataFolder(), c.expected)
            << "XDG_CONFIG_HOME=" << c.xdg.value_or ("(unset)") << " HOME=" << c.home.value_or ("(unset)");
    }
}

// Catches an existence test that only sees folders, or sees what is missing.
TEST (DataFolder, EntryExistsForFilesAndFoldersOnly)
{
    TemporaryFolder temp;
    const auto file = temp.get().getChildFile ("preset.tvp");
    ASSERT_TRUE (file.replaceWithText ("x"));
    EXPECT_TRUE (platform::entryExists (temp.path()));
    EXPECT_TRUE (platform::entryExists (file.getFullPathName()));
    EXPECT_FALSE (platform::entryExists (temp.path() + "/missing"));
    EXPECT_FALSE (platform::entryExists (""));
}

} // namespace
} // namespace tavrelin::test
