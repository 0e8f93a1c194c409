#pragma once

#include "engine/ParameterTable.h"
#include "processor/ControllerToneRelay.h"
#include "processor/DataFolder.h"
#include "processor/Dialogs.h"
#include "processor/EngineHandOver.h"
#include "processor/FiniteAudioParameter.h"
#include "processor/MidiInbox.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tavrelin
{

// The engine is the processor's own business: its users (the editor among
// them) see only what the processor reads of it.
class DrumheadEngine;

// The instrument's audio processor: owns the engine, the 45 parameters and
// the "Diffuser" convolution, plays MIDI, and keeps the data folder.
class TavrelinAudioProcessor : public juce::AudioProcessor
{
public:
    // What the processor hands to the outside world: the data folder's base
    // and whether it becomes the current directory, and the dialogs that
    // show its failures and its editor's (message boxes in the app; tests
    // record them; none in tools).
    struct Options
    {
        DataFolderOptions dataFolder;
        Dialogs dialogs;
        // Builds the engine for a rate; empty builds the normal one. Lets a
        // test stand in an allocation failure.
        std::function<std::unique_ptr<DrumheadEngine> (float rate)> makeEngine;
    };

    explicit TavrelinAudioProcessor (Options options = {});
    ~TavrelinAudioProcessor() override;

    const juce::String getName() const override { return "KV6"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    // The app installs the editor's maker; the processor itself knows no windows.
    using EditorFactory = juce::AudioProcessorEditor* (*) (TavrelinAudioProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // One MIDI message from any thread. On the audio thread, inside
    // processBlock, it acts at once; from any other thread it is queued and
    // acts at the start of the next block.
    void handleMidiMessage (juce::MidiMessage message);

    // Preset files hold one state block. Both return false on any failure
    // and then leave the file, the parameters and presetName as they were.
    bool savePresetFile (const juce::String& path, const juce::String& name);
    bool loadPresetFile (const juce::String& path);

    // Message thread: where the processor and its editor report and ask.
    const Dialogs& getDialogs() const noexcept { return options.dialogs; }

    // Message thread: what the panel shows of the engine and what the app
    // warns of, read without a lock while the audio thread writes them. With
    // no engine (its allocation failed) the level reads 0, there are no
    // figures and nothing is reported.
    using RatioIndexes = std::array<int, 8>;
    float getMeterLevel() const noexcept;
    std::optional<RatioIndexes> getRatioIndexes() const noexcept;
    int takeNonNumberReport() noexcept;

    // Message thread only: the engine while it is not being replaced, or
    // null. Tests and benchmarks reach into it; the editor and the app read
    // through the operations above.
    DrumheadEngine* getEngine() const noexcept { return engine.get(); }

    // How many engines were built since construction (the constructor's is 1).
    int getEngineBuildCount() const noexcept { return engineBuildCount; }

    // Between blocks: how long the impulse response the "Diffuser" runs on
    // is; 0 until the one loaded in the background reaches the audio thread.
    int getDiffuserImpulseLength() const { return convolution.getCurrentIRSize(); }

    // Message thread: hands "hittone" what controller 1 set on the audio
    // thread, notifying the host. A timer calls it; exposed for tests, which
    // run without the timer's message loop.
    void deliverControllerTone() { toneRelay.deliver(); }

    juce::String presetName;
    juce::AudioProcessorValueTreeState parameters;

    static constexpr int kNumProgramSlots = 128;
    static constexpr int kProgramNameBytes = 288;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Set while the audio thread is inside processBlock: only then may a
    // message act on the engine directly.
    static thread_local bool onAudioThread;

    void buildEngine (float rate);
    // movesTone: whether controller 1 also moves "hittone" (by way of the
    // message thread); a message from the inbox already did so on the thread
    // that sent it.
    void applyMidi (const juce::uint8* data, int size, bool movesTone) noexcept;
    void renderEngine (juce::AudioBuffer<float>& buffer, int numSamples, bool engineAvailable) noexcept;
    void acceptParameterValues() noexcept;
    void mixDiffuser (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void clearEngineSound();

    Options options;
    char programs[kNumProgramSlots][kProgramNameBytes] = {};
    int currentProgram = 0;
    std::atomic<float>* rawParameterValues[kNumParameters] = {};
    // Audio thread: the values the engine and the mix run on. A host or an
    // automation can hand a parameter a value that is not a number or lies
    // outside its range; only finite values, limited to the range, replace
    // the last good one.
    float acceptedValues[kNumParameters] = {};
    float engineSampleRate = 44100.0f;
    std::atomic<bool> engineSuspended { true };
    std::unique_ptr<DrumheadEngine> engine;
    // Claimed by the message thread while it clears or replaces the engine;
    // the audio thread only tries it and renders zeros for a block it cannot get.
    EngineHandOver handOver;
    int engineBuildCount = 0;
    static constexpr int convolutionHeadSize = 128;
    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { convolutionHeadSize } };

    MidiInbox inbox;
    ControllerToneRelay toneRelay;
    // Made with the processor, so that it is the first to listen to it.
    KeptValueAnnouncer keptValueAnnouncer { *this };
    juce::AudioBuffer<float> wetBuffer;
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelinAudioProcessor)
};

} // namespace tavrelin
