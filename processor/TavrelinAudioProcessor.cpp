/*
 * Runs the instrument's processor: it makes one float parameter per table row, builds the sound
 * engine, prepares playback and keeps program names in fixed UTF-8 slots. Each time the engine is
 * built or destroyed, engineSuspended is raised and an EngineHandOver::Claim is held while the
 * pointer changes. prepareToPlay rebuilds the engine only when the engine rate changes or no
 * engine exists. It then re-prepares the engine, empties the MIDI inbox and reloads the
 * convolution for the new block size. The editor comes from one factory shared by every instance.
 */
#include "processor/TavrelinAudioProcessor.h"

#include "engine/DrumheadEngine.h"
#include "engine/EngineRate.h"
#include "processor/FiniteAudioParameter.h"
#include "processor/ValueTexts.h"

#include <BinaryData.h>

#include <cstring>

namespace tavrelin
{

TavrelinAudioProcessor::TavrelinAudioProcessor (Options opts)
    // The framework's default buses, one stereo input and one stereo output,
    // with the output switched on: the default constructor leaves both off,
    // and a stand-alone wrapper then opens its device with no output at all.
    // The input stays off, since the instrument never reads it.
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Tavrelin", createParameterLayout()),
      options (std::move (opts)),
      toneRelay (*parameters.getParameter (parameterRecord (ParameterIndex::hittone).paramID))
{
    setUpDataFolder (options.dataFolder, options.dialogs);
    presetName = "no name";

    for (int i = 0; i < kNumParameters; ++i)
    {
        // Cached per table row, so index i here always matches kParameterTable[i].
        rawParameterValues[i] = parameters.getRawParameterValue (kParameterTable[i].paramID);
        acceptedValues[i] = (float) kParameterTable[i].defaultValue;
    }

    // Built at 44.1 kHz until prepareToPlay gives the host rate; a failed allocation leaves engine
    // null.
    buildEngine (44100.0f);
    currentProgram = 0;
}

TavrelinAudioProcessor::~TavrelinAudioProcessor()
{
    engineSuspended = true;
    // The claim is held while the engine is destroyed, after the audio thread has been told to
    // stay away.
    const EngineHandOver::Claim claim (handOver);
    engine.reset();
}

namespace
{
// Atomic, so a factory set on one thread and read on another is not a data race.
std::atomic<TavrelinAudioProcessor::EditorFactory> editorFactory { nullptr };
}

void TavrelinAudioProcessor::setEditorFactory (EditorFactory factory) noexcept { editorFactory = factory; }

juce::AudioProcessorEditor* TavrelinAudioProcessor::createEditor()
{
    auto factory = editorFactory.load();
    // With no factory registered there is no editor, which is what hasEditor reports.
    return factory != nullptr ? factory (*this) : nullptr;
}

bool TavrelinAudioProcessor::hasEditor() const { return editorFactory.load() != nullptr; }

juce::AudioProcessorValueTreeState::ParameterLayout TavrelinAudioProcessor::createParameterLayout()
{
    using TextFunction = juce::String (*) (float, int);
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> list;

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& r = kParameterTable[i];
        const juce::NormalisableRange<float> range ((float) r.minValue, (float) r.maxValue, (float) r.interval);

        TextFunction toText = nullptr;
        // Only these four parameters get their own value text; the rest keep the framework's
        // default.
        switch (static_cast<ParameterIndex> (i))
        {
            case ParameterIndex::t1: toText = baseTunerToText; break;
            case ParameterIndex::lp1hz: toText = lp1HzToText; break;
            case ParameterIndex::hp1Hz: toText = hp1HzToText; break;
            case ParameterIndex::lp2hz: toText = lp2HzToText; break;
            default: break;
        }

        auto attributes = juce::AudioParameterFloatAttributes().withLabel (r.name)
                                                               .withCategory (juce::AudioProcessorParameter::genericParameter);
        if (toText != nullptr)
            attributes = attributes.withStringFromValueFunction (toText);

        list.push_back (std::make_unique<FiniteAudioParameter> (juce::ParameterID { r.paramID, 0 },
                                                                r.name, range, (float) r.defaultValue, attributes));
    }

    return { list.begin(), list.end() };
}

void TavrelinAudioProcessor::buildEngine (float rate)
{
    // The old engine goes before the new one is allocated: only one of these
    // large objects ever exists.
    engineSuspended = true;
    // The claim lasts to the end of the function, on the failure path too.
    const EngineHandOver::Claim claim (handOver);
    engine.reset();
    engineSampleRate = rate;
    try
    {
        // makeEngine, when set, builds the engine in place of DrumheadEngine; either can throw
        // std::bad_alloc.
        engine = options.makeEngine ? options.makeEngine (rate) : std::make_unique<DrumheadEngine> (rate);
        ++engineBuildCount;
    }
    catch (const std::bad_alloc&)
    {
        // Without memory for an engine the processor stays silent but alive.
        options.dialogs.report ({ "KV6", "Not enough memory for the sound engine; the instrument is silent." });
        // engineSuspended stays true and engine stays null, so the meter, ratio and report getters
        // give their empty values.
        return;
    }
    engineSuspended = false;
}

float TavrelinAudioProcessor::getMeterLevel() const noexcept
{
    return engine != nullptr ? engine->getMeterLevel() : 0.0f;
}

std::optional<TavrelinAudioProcessor::RatioIndexes> TavrelinAudioProcessor::getRatioIndexes() const noexcept
{
    // No engine gives no indexes at all, not a row of zeros.
    if (engine == nullptr)
        return std::nullopt;
    RatioIndexes indexes {};
    for (int position = 0; position < (int) indexes.size(); ++position)
        indexes[(size_t) position] = engine->getRatioIndex (position);
    return indexes;
}

int TavrelinAudioProcessor::takeNonNumberReport() noexcept
{
    return engine != nullptr ? engine->takeNonNumberReport() : 0;
}

void TavrelinAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // Always two inputs and two outputs, whatever layout the host asked for.
    setPlayConfigDetails (2, 2, sampleRate, maximumBlockSize);

    // Only a change of engine rate rebuilds: two host rates that give the same engine rate keep
    // the engine built for the first.
    const float rate = engineRateFor (sampleRate);
    if (rate != engineSampleRate || engine == nullptr)
        buildEngine (rate);

    {
        const EngineHandOver::Claim claim (handOver);
        if (engine != nullptr)
        {
            engine->prepare ((float) sampleRate, true);
            // Suspension is lifted only when an engine exists, so after a failed build the
            // processor stays silent.
            engineSuspended = false;
        }
    }

    // Messages posted while playback was stopped are dropped, not played in the first block.
    inbox.discardAll();

    // At least one sample: a block size of 0 still sizes the buffers to 1.
    preparedBlockSize = juce::jmax (1, maximumBlockSize);
    wetBuffer.setSize (2, preparedBlockSize, false, false, true);

    // The impulse response is reloaded on every prepare, trimmed and normalised, then sized to the
    // new rate and block.
    convolution.loadImpulseResponse (BinaryData::impulse_response_wav, BinaryData::impulse_response_wavSize,
                                     juce::dsp::Convolution::Stereo::yes, juce::dsp::Convolution::Trim::yes, 0,
                                     juce::dsp::Convolution::Normalise::yes);
    convolution.prepare ({ sampleRate, (juce::uint32) preparedBlockSize, 2 });
    convolution.reset();
}

void TavrelinAudioProcessor::releaseResources()
{
    inbox.discardAll();
    // Stopping leaves the MIDI inbox empty and the engine freshly prepared.
    clearEngineSound();
}

void TavrelinAudioProcessor::setCurrentProgram (int index)
{
    // Setting the same index again does nothing, so the host display is told only of real changes.
    if (index == currentProgram)
        return;
    currentProgram = index;
    updateHostDisplay();
}

const juce::String TavrelinAudioProcessor::getProgramName (int index)
{
    // An out-of-range index gives an empty name rather than reading past the slots.
    if (index < 0 || index >= kNumProgramSlots)
        return {};
    return juce::String::fromUTF8 (programs[index]);
}

void TavrelinAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (index < 0 || index >= kNumProgramSlots)
        return;

    const char* utf8 = newName.toRawUTF8();
    size_t length = std::strlen (utf8);
    // The slot keeps room for the terminating zero.
    if (length > kProgramNameBytes - 1)
    {
        // Cut at a character boundary: never keep a partial UTF-8 sequence.
        length = kProgramNameBytes - 1;
        // Backs over continuation bytes to the lead byte, which is then left out too: "é" is C3
        // A9, and a cut falling on A9 drops both.
        while (length > 0 && (static_cast<unsigned char> (utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy (programs[index], utf8, length);
    programs[index][length] = '\0';
}

} // namespace tavrelin
