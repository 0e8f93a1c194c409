#include "processor/TavrelinAudioProcessor.h"

#include "engine/DrumheadEngine.h"

namespace tavrelin
{

thread_local bool TavrelinAudioProcessor::onAudioThread = false;

void TavrelinAudioProcessor::handleMidiMessage (juce::MidiMessage message)
{
    // The flag is raised whenever there is no engine. Other threads read only
    // the flag: the engine pointer may be being replaced on the message thread.
    if (engineSuspended.load())
        return;

    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    if (onAudioThread)
    {
        applyMidi (data, size, true);
        return;
    }

    // Controller 1 moves "hittone" on the calling thread, as a knob would;
    // the engine side waits in the inbox for the audio thread.
    if (size >= 3 && (data[0] & 0xF0) == 0xB0 && (data[1] & 0x7F) == 1)
        if (auto* tone = parameters.getParameter (parameterRecord (ParameterIndex::hittone).paramID))
            tone->setValueNotifyingHost ((float) (data[2] & 0x7F) / 127.0f);

    inbox.post (data, size);
}

void TavrelinAudioProcessor::applyMidi (const juce::uint8* data, int size, bool movesTone) noexcept
{
    if (size < 1 || engineSuspended.load() || engine == nullptr)
        return;

    const int kind = data[0] & 0xF0;
    // Channel messages that carry data need both data bytes; data bytes are
    // seven bits wide, whatever a sender put in the top bit.
    if (kind < 0x80 || kind == 0xF0 || size < 3)
        return;
    const int d1 = data[1] & 0x7F;
    const int d2 = data[2] & 0x7F;

    switch (kind)
    {
        case 0x90:
            if (d2 != 0)
                engine->trigger (d1, (float) d2 / 127.0f);
            else
                engine->noteOff();
            break;
        case 0x80: engine->noteOff(); break;
        case 0xB0:
            if (d1 == 1)
            {
                const float v = (float) d2 / 127.0f;
                engine->setToneOverride (v);
                // The parameter's change notifies under the framework's
                // locks, so the message thread makes it.
                if (movesTone)
                    toneRelay.post (d2);
            }
            break;
        case 0xE0: engine->setPitchBend (d2 * 128 + d1); break;
        default: break; // program change, pressure: no effect
    }
}

} // namespace tavrelin
