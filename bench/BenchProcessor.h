/*
 * Builds a processor whose data folder is a fresh temporary folder that does not exist yet,
 * leaving the current directory as it was; destruction drops the processor, then deletes that
 * folder.
 */
#pragma once

#include "processor/TavrelinAudioProcessor.h"

#include <memory>

namespace tavrelin
{

// A processor away from the user's data folder and the current directory.
struct BenchProcessor
{
    BenchProcessor()
    {
        TavrelinAudioProcessor::Options options;
        options.dataFolder.baseFolder = [path = base.getFullPathName()] { return path; };
        options.dataFolder.changeCurrentDirectory = false;
        processor = std::make_unique<TavrelinAudioProcessor> (options);
    }

    ~BenchProcessor()
    {
        // Reset before the folder is deleted, since the processor was given that folder as its
        // base.
        processor.reset();
        base.deleteRecursively();
    }

    const juce::File base = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("tavrelin-processor-bench", {}, false);
    std::unique_ptr<TavrelinAudioProcessor> processor;
};

} // namespace tavrelin
