// A parameter handed a value that is not a finite number by the host: what
// it keeps, what the audio thread and the saved state read, and what its
// listeners (the panel's controls among them) are told last.

#include "tests/support/NonFiniteHostValues.h"
#include "tests/support/StateTestSupport.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace tavrelin::test
{
namespace
{

// Records the last value a parameter announced, as a control's attachment
// sees it.
struct LastAnnounced : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { last = value; }
    void parameterGestureChanged (int, bool) override {}
    float last = 0.0f;
};

// Records the last value the processor announced for each parameter, as a
// plug-in host hears it.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { last[(size_t) index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::array<float, kNumParameters> last {};
};

float savedValue (TavrelinAudioProcessor& p, const char* id)
{
    const auto xml = xmlOf (stateOf (p));
    auto* entry = xml != nullptr ? xml->getChildByAttribute ("id", id) : nullptr;
    return entry != nullptr ? (float) std::strtod (entry->getStringAttribute ("value").toRawUTF8(), nullptr) : -1.0e30f;
}

// Catches a parameter that stores a non-number (the audio thread's raw value
// and the saved state then hold "nan", and the frequency texts convert it to
// an integer), and listeners left with the non-number as the last value they
// heard: a toggle shows it as "off" whatever the parameter holds. An
// infinity goes to the end of the range, as any value beyond it does.
TEST (NonFiniteParameter, KeepsTheLastGoodValueAndTellsItsListenersSo)
{
    const TemporaryFolder temporary;
    auto p = makeProcessor (temporary.get());
    HostListener host;
    p->addListener (&host);
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto& parameter = parameterAt (*p, i);
        const auto& range = parameter.getNormalisableRange();
        LastAnnounced listener;
        parameter.addListener (&listener);
        for (const auto& c : kNonFiniteHostValues)
        {
            SCOPED_TRACE (std::string (kParameterTable[i].paramID) + " given " + c.what);
            const float good = range.snapToLegalValue (range.convertFrom0to1 (0.3f));
            setValue (*p, i, good);
            ASSERT_EQ (good, parameter.get());

            parameter.setValueNotifyingHost (c.normalised);

            const float expected = c.heldAfter (good, range);
            EXPECT_EQ (expected, parameter.get());
            EXPECT_EQ (expected, rawValues (*p)[(size_t) i]);
            EXPECT_EQ (expected, savedValue (*p, kParameterTable[i].paramID));
            EXPECT_EQ (expected, parameter.convertFrom0to1 (listener.last));
            EXPECT_EQ (expected, parameter.convertFrom0to1 (host.last[(size_t) i]));
            EXPECT_FALSE (parameter.getCurrentValueAsText().containsIgnoreCase ("nan"));
        }
        parameter.removeListener (&listener);
    }
    p->removeListener (&host);
    EXPECT_EQ ("", illegalParameter (*p));
}

} // namespace
} // namespace tavrelin::test
