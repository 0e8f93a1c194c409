#pragma once

#include "editor/panel/MainSection.h"
#include "editor/window/TavrelinAudioProcessorEditor.h"
#include "editor/presetbar/TopSection.h"
#include "processor/TavrelinAudioProcessor.h"
#include "tests/support/PrivateProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include <ostream>

namespace juce
{
// The message loop's single step; the app's own loop is not run in tests.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

inline void PrintTo (const String& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo (const StringArray& texts, std::ostream* out) { PrintTo (texts.joinIntoString ("|"), out); }
inline void PrintTo (const File& file, std::ostream* out) { PrintTo (file.getFullPathName(), out); }
} // namespace juce

namespace tavrelin::test
{

// Delivers every message already posted (asynchronous notifications,
// attachment updates), and those they post in turn.
inline void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// A processor in a data folder of its own, which is the current directory
// while the rig lives, as the app has it, with the editor on it.
class EditorRig : public PrivateProcessor
{
public:
    EditorRig() : PrivateProcessor (true) {}

    ~EditorRig() override
    {
        editor.reset();
        // The panel made its typeface the default sans-serif one, and the
        // framework's typeface cache keeps it after the panel is gone.
        juce::Typeface::clearTypefaceCache();
    }

    TavrelinAudioProcessorEditor& openEditor()
    {
        editor = std::make_unique<TavrelinAudioProcessorEditor> (*processor, processor->parameters);
        return *editor;
    }

    MainSection& panel() { return editor->getMainSection(); }
    TopSection& bar() { return editor->getTopSection(); }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }
    float value (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    void set (const char* id, float plainValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    std::unique_ptr<TavrelinAudioProcessorEditor> editor;
};

} // namespace tavrelin::test
