#pragma once

#include "processor/Dialogs.h"
#include "processor/TavrelinAudioProcessor.h"
#include "tests/support/TemporaryFolder.h"

#include <functional>
#include <memory>

namespace tavrelin::test
{

// Options for a processor whose data folder goes into `base`, away from the
// user's home: the working directory stays unless the process should work in
// the data folder, as the app does; what the processor reports or asks goes
// to `dialogs` (none installed: no window opens).
inline TavrelinAudioProcessor::Options privateFolderOptions (const juce::File& base, bool workInDataFolder = false,
                                                             Dialogs dialogs = {})
{
    TavrelinAudioProcessor::Options options;
    options.dataFolder.baseFolder = [path = base.getFullPathName()] { return path; };
    options.dataFolder.changeCurrentDirectory = workInDataFolder;
    options.dialogs = std::move (dialogs);
    return options;
}

// A processor in a data folder of its own, under a fresh temporary base that
// goes with it. When it works in its data folder, the working directory
// comes back once the processor is gone.
class PrivateProcessor
{
public:
    explicit PrivateProcessor (bool workInDataFolder = false)
    {
        // Forwarded, so that a test may set the handlers at any time.
        Dialogs dialogs;
        dialogs.showReport = [this] (Report report)
        {
            if (onReport)
                onReport (report);
            else if (report.onDismissed)
                report.onDismissed();
        };
        dialogs.askQuestion = [this] (Question question)
        {
            if (onQuestion)
                onQuestion (question);
            else if (question.onAnswer)
                question.onAnswer (false);
        };
        processor = std::make_unique<TavrelinAudioProcessor> (privateFolderOptions (base.get(), workInDataFolder, dialogs));
    }

    virtual ~PrivateProcessor()
    {
        processor.reset();
        previousDirectory.setAsCurrentWorkingDirectory();
    }

    PrivateProcessor (const PrivateProcessor&) = delete;
    PrivateProcessor& operator= (const PrivateProcessor&) = delete;

    // What the processor, or an editor on it, reports or asks; empty: no
    // window, a report counts as dismissed and a question as declined.
    std::function<void (const Report&)> onReport;
    std::function<void (const Question&)> onQuestion;

    const juce::File previousDirectory = juce::File::getCurrentWorkingDirectory();
    const TemporaryFolder base;
    const juce::File dataFolder = base.get().getChildFile ("Veltrane Data/KV6");
    std::unique_ptr<TavrelinAudioProcessor> processor;
};

} // namespace tavrelin::test
