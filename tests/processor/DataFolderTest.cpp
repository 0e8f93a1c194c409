#include "processor/DataFolder.h"
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace tavrelin::test
{
namespace
{

DataFolderOptions optionsFor (juce::String base, std::vector<Failure>& failures)
{
    DataFolderOptions options;
    options.baseFolder = [base] { return base; };
    options.reportFailure = [&failures] (const juce::String& title, const juce::String& message) {
        failures.push_back ({ title, message });
    };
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
        const auto made = setUpDataFolder (optionsFor (c.base, failures));
        const juce::File expected (c.base + "/Veltrane Data/KV6");
        EXPECT_EQ (made, expected.getFullPathName()) << c.what;
        EXPECT_TRUE (expected.isDirectory()) << c.what;
        EXPECT_TRUE (failures.empty()) << c.what;
    }
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), cwd);
}

// Catches a failed look-up that makes "Veltrane Data" at the file-system root
// (this runs as root in CI, where that would succeed), a creation failure
// that goes unreported or lacks the path in its title, and a failure that
// stops the processor's construction.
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
        EXPECT_EQ (setUpDataFolder (optionsFor (c.base, failures)), "");
        ASSERT_EQ (failures.size(), 1u);
        EXPECT_EQ (failures[0].title, c.title);
        EXPECT_TRUE (failures[0].message.isNotEmpty());
        if (! rootHadIt)
        {
            EXPECT_FALSE (juce::File ("/Veltrane Data").exists());
        }

        failures.clear();
        TavrelinAudioProcessor::Options options;
        options.dataFolder = optionsFor (c.base, failures);
        TavrelinAudioProcessor processor (options);
        EXPECT_EQ (failures.size(), 1u);
        EXPECT_EQ (processor.presetName, "no name");
        EXPECT_NE (processor.getEngine(), nullptr);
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
