#pragma once

#include <juce_core/juce_core.h>

namespace tavrelin::test
{

// A fresh folder under the system's temporary directory, removed with its
// contents when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tavrelin-test", {}, false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }
    juce::String path() const { return folder.getFullPathName(); }
    juce::File operator/ (const char* name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

} // namespace tavrelin::test
