#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace tavrelin::test
{

// A fresh folder under the system's temporary directory, removed with its
// contents when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder() : folder (makeUniqueFolder()) {}

    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }
    juce::String path() const { return folder.getFullPathName(); }
    juce::File operator/ (const char* name) const { return folder.getChildFile (name); }

private:
    // mkdtemp picks the name and makes the folder in one step: tests run in
    // parallel processes, and a name merely found free can be taken by
    // another process (and deleted under this one) before it is made.
    static juce::File makeUniqueFolder()
    {
        auto pattern = (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()
                        + "/tavrelin-test.XXXXXX").toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return {};
        return juce::File (juce::String (pattern));
    }

    juce::File folder;
};

} // namespace tavrelin::test
