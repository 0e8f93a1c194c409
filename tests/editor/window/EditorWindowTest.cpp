// The editor window itself: made by the processor once the app installs its
// maker, fixed in size, with the preset bar above the panel.

#include "tests/editor/EditorRig.h"

#include "editor/widgets/ClickToggle.h"
#include "editor/demo/MidiFilePlayer.h"
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

#include <EditorAssets.h>

namespace tavrelin::test
{
namespace
{

// Catches a processor that offers no editor once the maker is installed, an
// editor of the wrong size or transparency, sections in the wrong place or
// order, and a resize that moves them.
TEST (EditorWindowTest, ProcessorMakesTheFixedSizeEditor)
{
    EditorRig rig;
    TavrelinAudioProcessor::setEditorFactory (createTavrelinEditor);
    ASSERT_TRUE (rig.processor->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> made (rig.processor->createEditor());
    auto* editor = dynamic_cast<TavrelinAudioProcessorEditor*> (made.get());
    ASSERT_NE (nullptr, editor);

    EXPECT_EQ (juce::Rectangle<int> (0, 0, 884, 780), editor->getLocalBounds());
    EXPECT_TRUE (editor->isOpaque());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 884, 95), editor->getTopSection().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 95, 884, 685), editor->getMainSection().getBounds());
    EXPECT_LT (editor->getIndexOfChildComponent (&editor->getMainSection()),
               editor->getIndexOfChildComponent (&editor->getTopSection()));

    editor->setSize (1000, 900);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 884, 95), editor->getTopSection().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 95, 884, 685), editor->getMainSection().getBounds());

    made.reset();
    TavrelinAudioProcessor::setEditorFactory (nullptr);
    EXPECT_FALSE (rig.processor->hasEditor());
    EXPECT_EQ (nullptr, rig.processor->createEditor());
}

// Catches a panel torn down while the demo player still sends notes into it:
// the editor goes with the demo playing and notes held.
TEST (EditorWindowTest, ClosesWhileTheDemoPlays)
{
    EditorRig rig;
    rig.dataFolder.getChildFile ("rools1.mid").replaceWithData (EditorAssets::rools1_mid, EditorAssets::rools1_midSize);
    for (int round = 0; round < 3; ++round)
    {
        auto& panel = rig.openEditor().getMainSection();
        auto* loop = dynamic_cast<juce::Button*> (panel.findChildWithID ("loop"));
        ASSERT_NE (nullptr, loop);
        loop->triggerClick();
        deliverPendingMessages();
        ASSERT_TRUE (panel.getDemoPlayer()->isPlaying());
        ASSERT_GT (panel.getDemoPlayer()->getNoteEvents().size(), 2);
        panel.getKeyboardState().noteOn (1, 60, 0.8f);
        rig.editor.reset();
    }
    EXPECT_EQ (nullptr, dynamic_cast<MoravenLookAndFeel_V1*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()));
}

} // namespace
} // namespace tavrelin::test
