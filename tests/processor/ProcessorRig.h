#pragma once

#include "engine/DrumheadEngine.h"
#include "engine/RoomFdn.h"
#include "processor/TavrelinAudioProcessor.h"
#include "tests/support/PrivateProcessor.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace tavrelin::test
{

struct Failure
{
    juce::String title, message;
    DialogIcon icon = DialogIcon::none;
};

// Dialogs that record every report in place of a message box.
inline Dialogs recordingDialogs (std::vector<Failure>& failures)
{
    Dialogs dialogs;
    dialogs.showReport = [&failures] (const Report& report) { failures.push_back ({ report.title, report.message, report.icon }); };
    return dialogs;
}

// Options that keep a processor away from the user's home, the current
// directory and message boxes: the data folder goes into the given base, and
// failures are recorded.
inline TavrelinAudioProcessor::Options isolatedOptions (const juce::File& base, std::vector<Failure>* failures)
{
    return privateFolderOptions (base, false, failures != nullptr ? recordingDialogs (*failures) : Dialogs {});
}

struct Event
{
    std::vector<juce::uint8> bytes;
    int position = 0;
};

inline Event noteOn (int note, int velocity, int position = 0, int channel = 1)
{
    return { { (juce::uint8) (0x90 | (channel - 1)), (juce::uint8) note, (juce::uint8) velocity }, position };
}

inline juce::MidiMessage message (const Event& event)
{
    return juce::MidiMessage (event.bytes.data(), (int) event.bytes.size());
}

// One processor as the stand-alone app runs it, made repeatable: the room
// network's random sequence restarts before the engine is built and the
// engine's generators are seeded after every prepare, so two rigs built alike
// render the same samples. "Diffuser" starts at 0, so the output is the
// limited engine output unless a test turns it up.
class ProcessorRig
{
public:
    static constexpr juce::int64 kSeed = 20240611;

    struct Setup
    {
        double sampleRate = 44100.0;
        int maximumBlockSize = 512;
        float diffuser = 0.0f;
    };

    ProcessorRig() : ProcessorRig (Setup {}) {}

    explicit ProcessorRig (Setup setup, std::function<void (TavrelinAudioProcessor::Options&)> adjust = {})
    {
        auto options = isolatedOptions (dataBase.get(), &failures);
        if (adjust)
            adjust (options);
        restartRandomFraction();
        processor = std::make_unique<TavrelinAudioProcessor> (std::move (options));
        set ("convowet", setup.diffuser);
        prepare (setup.sampleRate, setup.maximumBlockSize);
    }

    void prepare (double sampleRate, int maximumBlockSize)
    {
        processor->prepareToPlay (sampleRate, maximumBlockSize);
        if (auto* engine = processor->getEngine())
            engine->seedGenerators (kSeed);
    }

    // Sets a parameter by its value in the parameter's own range, as a knob
    // on the message thread does.
    void set (const char* paramID, float value)
    {
        auto* parameter = processor->parameters.getParameter (paramID);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float get (const char* paramID) const
    {
        return processor->parameters.getRawParameterValue (paramID)->load();
    }

    // One audio block with these events; returns the buffer as processBlock
    // left it.
    juce::AudioBuffer<float> block (int numSamples, const std::vector<Event>& events = {}, int numChannels = 2)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const auto& event : events)
            midi.addEvent (event.bytes.data(), (int) event.bytes.size(), event.position);
        processor->processBlock (buffer, midi);
        lastMidiWasEmptied = midi.isEmpty();
        return buffer;
    }

    // numBlocks blocks of blockSize samples, channel 0 of each joined; the
    // events go into the first block.
    std::vector<float> run (int numBlocks, int blockSize, const std::vector<Event>& firstBlockEvents = {})
    {
        std::vector<float> out;
        out.reserve ((size_t) (numBlocks * blockSize));
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto buffer = block (blockSize, b == 0 ? firstBlockEvents : std::vector<Event> {});
            const float* left = buffer.getReadPointer (0);
            out.insert (out.end(), left, left + blockSize);
        }
        return out;
    }

    DrumheadEngine& engine() { return *processor->getEngine(); }

    TemporaryFolder dataBase;
    std::vector<Failure> failures;
    std::unique_ptr<TavrelinAudioProcessor> processor;
    bool lastMidiWasEmptied = false;
};

} // namespace tavrelin::test
