// The whole editor read back, every component in z-order with its settings
// and bindings, against the read-back kept with the tests: the panel is
// built from one table, and reorganising that code must change nothing a
// user can see or do.

#include "tests/editor/window/ComponentReadBack.h"
#include "tests/editor/EditorRig.h"

#include <cstdlib>

namespace tavrelin::test
{
namespace
{

// Catches any change of a control's type, place, stacking order, text, font,
// colour, style, range, text box or binding. After a deliberate change of
// the panel, TAVRELIN_WRITE_READBACK=1 writes the new read-back in place.
TEST (EditorReadBack, TheEditorReadsBackAsKept)
{
    EditorRig rig;
    auto& editor = rig.openEditor();
    // The editor as built, before the panel's first 60 ms tick fills in the
    // engine figures and the meter's colour: whether a tick has come by the
    // time of the read-back depends on what ran before in this process and
    // on the build's speed. The ticks have tests of their own.
    rig.panel().stopTimer();
    deliverPendingMessages();

    juce::StringArray lines;
    readBackTree (editor, lines, "0");
    readBackBindings (editor, rig.processor->parameters, [] { deliverPendingMessages(); }, lines);
    const auto actual = lines.joinIntoString ("\n") + "\n";

    const juce::File kept (juce::String (TAVRELIN_SOURCE_DIR) + "/tests/editor/window/fixtures/editor-readback.txt");
    if (std::getenv ("TAVRELIN_WRITE_READBACK") != nullptr)
    {
        ASSERT_TRUE (kept.replaceWithText (actual));
    }

    juce::StringArray expected;
    expected.addLines (kept.loadFileAsString());
    juce::StringArray got;
    got.addLines (actual);
    int reported = 0;
    for (int i = 0; i < juce::jmax (expected.size(), got.size()) && reported < 10; ++i)
    {
        if (expected[i] != got[i])
        {
            ADD_FAILURE() << "line " << i + 1 << "\n  kept: " << expected[i] << "\n  now:  " << got[i];
            ++reported;
        }
    }
    EXPECT_EQ (expected.size(), got.size());
}

} // namespace
} // namespace tavrelin::test
