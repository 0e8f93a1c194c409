// Values that are not finite numbers, from the host or set on a control,
// with the panel open: nothing may end up holding them, and no control and
// parameter may keep notifying each other because a non-number never equals
// itself.

#include "tests/editor/EditorRig.h"
#include "tests/support/NonFiniteHostValues.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavrelin::test
{
namespace
{

// A value that never equals itself makes a slider re-post the change of its
// value for ever, and the framework delivers a message posted during a
// dispatch in that same dispatch: the message thread never comes back. One
// change takes a few notifications; the bound stops a regression that would
// otherwise hang the test.
constexpr int kNotificationBound = 1000;

// Counts the notifications of a slider's value. At the bound it puts a
// number back into the slider, which ends the cycle.
class NotificationCounter : private juce::Value::Listener
{
public:
    explicit NotificationCounter (juce::Slider* sliderIn) : slider (sliderIn)
    {
        if (slider == nullptr)
            return;
        watched.referTo (slider->getValueObject());
        watched.addListener (this);
    }

    ~NotificationCounter() override { watched.removeListener (this); }

    int count = 0;

private:
    void valueChanged (juce::Value&) override
    {
        if (++count == kNotificationBound)
            slider->setValue (0.0, juce::dontSendNotification);
    }

    juce::Slider* slider;
    juce::Value watched;
};

// The text the saved state holds as a parameter's value.
juce::String savedText (TavrelinAudioProcessor& processor, const char* id)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    auto* entry = xml != nullptr ? xml->getChildByAttribute ("id", id) : nullptr;
    return entry != nullptr ? entry->getStringAttribute ("value") : juce::String ("(none)");
}

float parsed (const juce::String& text)
{
    return (float) std::strtod (text.toRawUTF8(), nullptr);
}

class NonFiniteValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.openEditor();
        deliverPendingMessages();
    }

    // A legal value away from the default and from both ends of the range.
    float goodValueFor (const char* id)
    {
        const auto& range = rig.parameter (id).getNormalisableRange();
        const bool isSwitch = range.interval >= range.end - range.start;
        return range.snapToLegalValue (isSwitch ? (rig.value (id) > 0.5f ? range.start : range.end)
                                                : range.convertFrom0to1 (0.3f));
    }

    // Everything that shows or keeps the parameter agrees on one value.
    void expectEverywhere (const char* id, float expected)
    {
        EXPECT_EQ (expected, rig.value (id));
        EXPECT_EQ (expected, rig.processor->parameters.getRawParameterValue (id)->load());
        const auto saved = savedText (*rig.processor, id);
        EXPECT_EQ (expected, parsed (saved)) << "saved as \"" << saved << "\"";

        auto* control = rig.panel().findChildWithID (id);
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
        {
            EXPECT_EQ ((double) expected, slider->getValue());
        }
        else if (auto* button = dynamic_cast<juce::Button*> (control))
        {
            EXPECT_EQ (expected >= 0.5f, button->getToggleState());
        }
    }

    EditorRig rig;
};

// Catches a knob and its parameter handing a non-number back and forth for
// ever (the message thread never gets free), a parameter that stores the
// non-number (the saved state then holds "nan"), and a control that shows a
// state its parameter does not hold. Every parameter, through the host's
// path; a non-number keeps the last good value, an infinity goes to the end
// of the range as any value beyond it does.
TEST_F (NonFiniteValuesTest, HostValuesLeaveParameterControlAndStateFinite)
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        const char* id = kParameterTable[i].paramID;
        for (const auto& c : kNonFiniteHostValues)
        {
            SCOPED_TRACE (juce::String (id) + " given " + c.what);
            const float good = goodValueFor (id);
            rig.set (id, good);
            deliverPendingMessages();
            ASSERT_EQ (good, rig.value (id));

            const NotificationCounter counter (dynamic_cast<juce::Slider*> (rig.panel().findChildWithID (id)));
            rig.parameter (id).setValueNotifyingHost (c.normalised);
            deliverPendingMessages();
            EXPECT_LT (counter.count, kNotificationBound) << "the notifications never stop";

            const auto& range = rig.parameter (id).getNormalisableRange();
            const float expected = c.heldAfter (good, range);
            expectEverywhere (id, expected);
        }
    }
}

// Catches a knob that keeps a non-number set on it directly (by code or
// through its text box), whatever notification the setter asks for: it
// would re-post its own change for ever and hand the non-number to its
// parameter.
TEST_F (NonFiniteValuesTest, KnobSetToANonNumberKeepsItsValue)
{
    const juce::NotificationType notifications[] = { juce::dontSendNotification, juce::sendNotificationSync,
                                                     juce::sendNotificationAsync };
    for (int i = 0; i < kNumParameters; ++i)
    {
        const char* id = kParameterTable[i].paramID;
        auto* knob = dynamic_cast<juce::Slider*> (rig.panel().findChildWithID (id));
        if (knob == nullptr)
            continue;
        for (const auto notification : notifications)
        {
            SCOPED_TRACE (juce::String (id) + ", notification " + juce::String ((int) notification));
            const float good = goodValueFor (id);
            rig.set (id, good);
            deliverPendingMessages();

            const NotificationCounter counter (knob);
            knob->setValue (std::numeric_limits<double>::quiet_NaN(), notification);
            deliverPendingMessages();
            EXPECT_LT (counter.count, kNotificationBound) << "the notifications never stop";
            expectEverywhere (id, good);
        }
    }
}

} // namespace
} // namespace tavrelin::test
