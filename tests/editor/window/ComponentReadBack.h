/*
 * Produces a text read-back of a component tree and of its parameter bindings, for comparing two
 * builds line by line. readBackTree walks the tree depth first and adds a header line per
 * component, its sorted properties, then the kind lines from readBackKind. Paths are child indices
 * joined by "/", so a line's path also gives its indent. readBackBindings collects paths for the
 * whole tree by the same scheme, starting from "0". It then flips each ranged parameter through
 * the host path and lists every slider or button whose value changed, restoring the parameter
 * before the next one.
 */
#pragma once

// A text read-back of a component tree: every component in z-order with its
// type, bounds, texts, fonts, explicitly set colours and the settings of its
// kind, then which component each parameter moves. Two builds of the editor
// that read back alike look and act alike.

#include "editor/widgets/ClickToggle.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cxxabi.h>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>
#include <typeinfo>

namespace tavrelin::test
{

// Falls back to the raw mangled name when demangling fails, so a name is always returned.
inline juce::String typeName (const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle (type.name(), nullptr, nullptr, &status);
    const juce::String name (status == 0 && demangled != nullptr ? demangled : type.name());
    // The demangled buffer is allocated with malloc by the demangler and must be released by the
    // caller; free on null does nothing.
    std::free (demangled);
    return name;
}

// Fixed six decimals without scientific notation, so equal values always print the same text.
inline juce::String number (double v) { return juce::String (v, 6, false); }

inline juce::String fontText (const juce::Font& f)
{
    return "font " + f.getTypefaceName() + "/" + f.getTypefaceStyle() + " h" + number (f.getHeight())
           + " scale" + number (f.getHorizontalScale()) + " kern" + number (f.getExtraKerningFactor())
           + (f.isUnderlined() ? " underlined" : "");
}

// The checks are independent ifs, so a component of more than one listed kind gets one line for
// each kind it matches.
inline void readBackKind (juce::Component& c, juce::StringArray& lines, const juce::String& indent)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
    {
        const auto rotary = slider->getRotaryParameters();
        lines.add (indent + "  slider style" + juce::String ((int) slider->getSliderStyle())
                   + " range " + number (slider->getMinimum()) + ".." + number (slider->getMaximum())
                   + " step " + number (slider->getInterval()) + " skew " + number (slider->getSkewFactor())
                   + " value " + number (slider->getValue()) + " text '" + slider->getTextFromValue (slider->getValue()) + "'");
        // Enum settings are printed as their integer values, so the read-back changes if an enum's
        // order changes.
        lines.add (indent + "  textbox " + juce::String ((int) slider->getTextBoxPosition())
                   + " editable " + juce::String ((int) slider->isTextBoxEditable())
                   + " " + juce::String (slider->getTextBoxWidth()) + "x" + juce::String (slider->getTextBoxHeight())
                   + " suffix '" + slider->getTextValueSuffix() + "'"
                   + " doubleclick " + juce::String ((int) slider->isDoubleClickReturnEnabled()) + " " + number (slider->getDoubleClickReturnValue())
                   + " rotary " + number (rotary.startAngleRadians) + " " + number (rotary.endAngleRadians) + " " + juce::String ((int) rotary.stopAtEnd));
    }
    if (auto* label = dynamic_cast<juce::Label*> (&c))
    {
        // Text from the marker onwards is replaced, so the version line compares alike across
        // builds while its version number is still checked.
        auto text = label->getText();
        // The build date changes from build to build.
        if (text.contains ("build date:"))
            text = text.upToFirstOccurrenceOf ("build date:", true, false) + " <date>";
        lines.add (indent + "  label '" + text + "' " + fontText (label->getFont())
                   + " justification " + juce::String (label->getJustificationType().getFlags())
                   + " minscale " + number (label->getMinimumHorizontalScale())
                   + " editable " + juce::String ((int) label->isEditable()));
    }
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        lines.add (indent + "  button '" + button->getButtonText() + "' toggle " + juce::String ((int) button->getToggleState())
                   + " clicking-toggles " + juce::String ((int) button->getClickingTogglesState()));
    if (auto* toggle = dynamic_cast<ClickToggle*> (&c))
        lines.add (indent + "  letter " + juce::String ((int) toggle->showLetter));
    if (auto* group = dynamic_cast<juce::GroupComponent*> (&c))
        lines.add (indent + "  group '" + group->getText() + "' position " + juce::String (group->getTextLabelPosition().getFlags()));
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
    {
        juce::String items;
        // Items are written as id=text; pairs in list order, for example "1=a;2=b;".
        for (int i = 0; i < box->getNumItems(); ++i)
            items << box->getItemId (i) << "=" << box->getItemText (i) << ";";
        lines.add (indent + "  combo '" + box->getText() + "' selected " + juce::String (box->getSelectedId()) + " items " + items);
    }
    if (auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*> (&c))
        lines.add (indent + "  keyboard range " + juce::String (keyboard->getRangeStart()) + ".." + juce::String (keyboard->getRangeEnd())
                   + " lowest " + number (keyboard->getLowestVisibleKey()) + " keywidth " + number (keyboard->getKeyWidth())
                   + " black " + number (keyboard->getBlackNoteLengthProportion()) + " channel " + juce::String (keyboard->getMidiChannel())
                   + " orientation " + juce::String ((int) keyboard->getOrientation()));
}

inline void readBackTree (juce::Component& c, juce::StringArray& lines, const juce::String& path)
{
    // One indent step per slash in the path: "0/3/1" has two slashes and gets four spaces.
    const juce::String indent = juce::String::repeatedString ("  ", path.retainCharacters ("/").length());
    lines.add (indent + path + " " + typeName (typeid (c)) + " id '" + c.getComponentID() + "' name '" + c.getName()
               + "' bounds " + c.getBounds().toString() + " visible " + juce::String ((int) c.isVisible())
               + " alpha " + number (c.getAlpha()) + " opaque " + juce::String ((int) c.isOpaque())
               + " unclipped " + juce::String ((int) c.isPaintingUnclipped())
               + " clicks " + [&c] {
                     bool self = false, children = false;
                     c.getInterceptsMouseClicks (self, children);
                     return juce::String ((int) self) + juce::String ((int) children);
                 }());

    // Colours set on the component itself are kept as its properties.
    juce::StringArray properties;
    for (const auto& property : c.getProperties())
        properties.add (property.name.toString() + "=" + property.value.toString());
    // Sorted so the lines do not depend on the order in which the properties were set.
    properties.sort (false);
    for (const auto& property : properties)
        lines.add (indent + "  " + property);

    readBackKind (c, lines, indent);

    // Children are visited in child-index order, which is their z-order, and each index is
    // appended to the path.
    for (int i = 0; i < c.getNumChildComponents(); ++i)
        readBackTree (*c.getChildComponent (i), lines, path + "/" + juce::String (i));
}

// Which components a parameter moves: each parameter in turn is set to
// another value through the host path; every slider or button whose value
// follows is bound to it.
inline void readBackBindings (juce::Component& root, juce::AudioProcessorValueTreeState& state,
                              const std::function<void()>& deliverMessages, juce::StringArray& lines)
{
    std::vector<std::pair<juce::Component*, juce::String>> paths;
    std::function<void (juce::Component&, const juce::String&)> collect = [&] (juce::Component& c, const juce::String& path)
    {
        paths.emplace_back (&c, path);
        for (int i = 0; i < c.getNumChildComponents(); ++i)
            collect (*c.getChildComponent (i), path + "/" + juce::String (i));
    };
    // Starting at "0" makes these paths the same as the tree read-back's when that is also started
    // with "0", so bindings can be matched to tree lines.
    collect (root, "0");

    // Components that are neither slider nor button always read 0, so they can never count as
    // moved.
    const auto valueOf = [] (juce::Component* c) -> double
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (c))
            return slider->getValue();
        if (auto* button = dynamic_cast<juce::Button*> (c))
            return button->getToggleState() ? 1.0 : 0.0;
        return 0.0;
    };

    for (auto* parameter : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Parameters without a range are skipped and get no binding line.
        if (ranged == nullptr)
            continue;
        std::vector<double> before;
        for (const auto& entry : paths)
            before.push_back (valueOf (entry.first));

        const float old = ranged->getValue();
        // Moves to the far end of the range so the value always changes: 0.3 goes to 1.0, 0.7 goes
        // to 0.0, and exactly 0.5 goes to 0.0.
        ranged->setValueNotifyingHost (old < 0.5f ? 1.0f : 0.0f);
        // Delivers queued messages so that any updates posted to the message thread reach the
        // components before their values are compared.
        deliverMessages();

        juce::String moved;
        // The comparison is exact; a parameter that moves nothing still gets a line, ending right
        // after the colon.
        for (size_t i = 0; i < paths.size(); ++i)
            if (valueOf (paths[i].first) != before[i])
                moved << " " << paths[i].second;
        lines.add ("binding " + ranged->paramID + ":" + moved);

        // Restores the old value, and delivers messages again, so the next parameter starts from
        // the original state and the values it compares against are unchanged.
        ranged->setValueNotifyingHost (old);
        deliverMessages();
    }
}

} // namespace tavrelin::test
