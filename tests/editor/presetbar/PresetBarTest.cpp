// The preset bar: which files it lists, what choosing one loads, and what
// the two dialogs do with the file chosen, cancelled or failing.

#include "tests/editor/EditorRig.h"

#include <stdexcept>
#include <vector>

namespace tavrelin::test
{
namespace
{

class PresetBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each preset holds its own "Noise" value and its own name.
        const struct { const char* file; float noise; const char* name; } presets[] = {
            { "b.tvp", 0.2f, "bee" }, { "a.tvp", 0.1f, "ay" }, { "my.kick.tvp", 0.4f, "kick" },
            { "c.tvp", 0.3f, "sea" }, { ".tvp", 0.5f, "hidden" }, { "sub/x.tvp", 0.6f, "deep" },
        };
        for (const auto& p : presets)
        {
            rig.set ("ns", p.noise);
            ASSERT_TRUE (rig.processor->savePresetFile (rig.dataFolder.getChildFile (p.file).getFullPathName(), p.name));
        }
        rig.dataFolder.getChildFile ("notes.txt").replaceWithText ("not a preset");
        rig.set ("ns", 0.9f);
        rig.processor->presetName = "no name";
        rig.openEditor();

        // Every failure of the bar is a box titled "message", without an icon.
        rig.onReport = [this] (const Report& report)
        {
            EXPECT_EQ (juce::String ("message"), report.title);
            EXPECT_EQ (DialogIcon::none, report.icon);
            failures.add (report.message);
        };
    }

    // The bar's list, found by the name it is created with.
    juce::ComboBox& presetList()
    {
        for (auto* child : rig.bar().getChildren())
            if (auto* list = dynamic_cast<juce::ComboBox*> (child); list != nullptr && list->getName() == "presets")
                return *list;
        throw std::runtime_error ("the preset bar has no list named \"presets\"");
    }

    juce::StringArray entries()
    {
        juce::StringArray texts;
        auto& list = presetList();
        for (int i = 0; i < list.getNumItems(); ++i)
            texts.add (juce::String (list.getItemId (i)) + " " + list.getItemText (i));
        return texts;
    }

    juce::StringArray filesInFolder()
    {
        juce::StringArray names;
        for (const auto& f : rig.dataFolder.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    void choose (int id)
    {
        presetList().setSelectedId (id, juce::sendNotificationSync);
    }

    EditorRig rig;
    juce::StringArray failures;
};

// Catches files of sub-folders or of other types in the list, entries whose
// ids do not match the files behind them, and the wrong dot rule.
TEST_F (PresetBarTest, ListsTheFolderOwnPresetFilesByName)
{
    EXPECT_EQ (juce::StringArray ({ "1 .tvp", "2 a", "3 b", "4 c", "5 my.kick" }), entries());
    auto& paths = rig.bar().getPresetPaths();
    ASSERT_EQ (5, paths.size());
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ (rig.dataFolder, paths[i].getParentDirectory()) << i;
    EXPECT_EQ (juce::String ("b.tvp"), paths[2].getFileName());
    EXPECT_EQ (0, presetList().getSelectedId());
    EXPECT_EQ (juce::String ("no name"), rig.bar().getPresetNameLabel().getText());
}

// Catches a choice that loads the wrong file, does not show its name, or
// loads again when the entry shown is picked once more.
TEST_F (PresetBarTest, ChoosingAnEntryLoadsItsFile)
{
    choose (3);
    EXPECT_FLOAT_EQ (0.2f, rig.value ("ns"));
    EXPECT_EQ (juce::String ("bee"), rig.bar().getPresetNameLabel().getText());
    EXPECT_EQ (3, rig.bar().getSelectedPresetId());

    rig.set ("ns", 0.75f);
    choose (3);
    EXPECT_FLOAT_EQ (0.75f, rig.value ("ns"));

    choose (5);
    EXPECT_FLOAT_EQ (0.4f, rig.value ("ns"));
    EXPECT_EQ (juce::String ("kick"), rig.bar().getPresetNameLabel().getText());
    EXPECT_TRUE (failures.isEmpty());
}

// Catches a cancelled save that writes, or reloads the file named like the
// current preset over the user's changes.
TEST_F (PresetBarTest, CancelledSaveChangesNothing)
{
    choose (2); // "ay"
    rig.set ("ns", 0.75f);
    const auto before = filesInFolder();

    rig.bar().finishSave (juce::File());
    deliverPendingMessages();

    EXPECT_FLOAT_EQ (0.75f, rig.value ("ns"));
    EXPECT_EQ (before, filesInFolder());
    EXPECT_EQ (juce::String ("ay"), rig.bar().getPresetNameLabel().getText());
    EXPECT_TRUE (failures.isEmpty());
}

// Catches a save under a name without the preset extension ("kick v1.2",
// whose dot is no extension of ours) that writes a file neither the list nor
// the open dialog shows, under a name the label cuts short; and an extension
// added to a name that has it in any letter case.
TEST_F (PresetBarTest, SaveAddsTheExtensionToANameWithoutIt)
{
    const struct { const char* typed; const char* written; const char* name; } cases[] = {
        { "groove", "groove.tvp", "groove" },
        { "snare.tvp", "snare.tvp", "snare" },
        { "kick v1.2", "kick v1.2.tvp", "kick v1.2" },
        { "a.b.c", "a.b.c.tvp", "a.b.c" },
        { "x.TVP", "x.TVP", "x" },
        { "end.", "end..tvp", "end." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        rig.set ("ns", 0.65f);
        rig.bar().finishSave (rig.dataFolder.getChildFile (c.typed));
        deliverPendingMessages();

        const auto written = rig.dataFolder.getChildFile (c.written);
        EXPECT_TRUE (written.existsAsFile());
        EXPECT_FALSE (rig.dataFolder.getChildFile (juce::String (c.written) + ".tvp").exists());
        if (juce::String (c.typed) != c.written)
        {
            EXPECT_FALSE (rig.dataFolder.getChildFile (c.typed).exists());
        }
        EXPECT_EQ (juce::String (c.name), rig.processor->presetName);
        EXPECT_EQ (juce::String (c.name), rig.bar().getPresetNameLabel().getText());
        auto& list = presetList();
        EXPECT_EQ (juce::String (c.name), list.getText());
        EXPECT_EQ (written, rig.bar().getPresetPaths()[list.getSelectedId() - 1]);
        EXPECT_FLOAT_EQ (0.65f, rig.value ("ns"));
    }
    EXPECT_EQ (juce::StringArray ({ "1 .tvp", "2 a.b.c", "3 a", "4 b", "5 c", "6 end.", "7 groove", "8 kick v1.2", "9 my.kick",
                                    "10 snare", "11 x" }),
               entries());
    EXPECT_TRUE (failures.isEmpty());
}

// Catches the added extension turning a new name into a silent overwrite of
// an existing preset: the user is asked about that file, and a refusal, or
// nobody to ask, writes nothing.
TEST_F (PresetBarTest, BareNameOfAnExistingPresetAsksBeforeReplacingIt)
{
    const auto existing = rig.dataFolder.getChildFile ("b.tvp");
    const auto before = existing.loadFileAsString();
    const struct { const char* what; bool canAsk; bool replace; } cases[] = {
        { "nobody to ask", false, false },
        { "refused", true, false },
        { "accepted", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<Question> asked;
        rig.onQuestion = nullptr;
        if (c.canAsk)
        {
            rig.onQuestion = [&] (const Question& question)
            {
                asked.push_back (question);
                question.onAnswer (c.replace);
            };
        }
        rig.set ("ns", 0.85f);
        rig.bar().finishSave (rig.dataFolder.getChildFile ("b"));
        deliverPendingMessages();

        ASSERT_EQ (c.canAsk ? 1u : 0u, asked.size());
        if (c.canAsk)
        {
            EXPECT_EQ (juce::String ("File already exists"), asked[0].title);
            EXPECT_EQ ("There's already a file called: " + existing.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
                       asked[0].message);
            EXPECT_EQ (juce::String ("Overwrite"), asked[0].yesButton);
            EXPECT_EQ (juce::String ("Cancel"), asked[0].noButton);
            EXPECT_EQ (DialogIcon::warning, asked[0].icon);
        }
        EXPECT_EQ (! c.replace, existing.loadFileAsString() == before);
        EXPECT_FLOAT_EQ (0.85f, rig.value ("ns"));
        EXPECT_EQ (juce::String (c.replace ? "b" : "no name"), rig.bar().getPresetNameLabel().getText());
    }
}

// Catches a save outside the data folder whose name matches an entry there:
// that other file must not be loaded over the values just saved.
TEST_F (PresetBarTest, SaveElsewhereDoesNotLoadTheEntryOfTheSameName)
{
    const auto elsewhere = (rig.base / "elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    rig.set ("ns", 0.85f);
    rig.bar().finishSave (elsewhere.getChildFile ("a"));
    deliverPendingMessages();

    EXPECT_TRUE (elsewhere.getChildFile ("a.tvp").existsAsFile());
    EXPECT_FLOAT_EQ (0.85f, rig.value ("ns"));
    EXPECT_EQ (juce::String ("a"), rig.bar().getPresetNameLabel().getText());
}

// Catches failures that are not shown, or that lose the user's values, the
// name, the list or the chosen entry.
TEST_F (PresetBarTest, FailuresAreShownAndLoseNothing)
{
    choose (4); // "sea"
    rig.set ("ns", 0.75f);
    const auto garbage = rig.dataFolder.getChildFile ("notes.txt");

    rig.bar().finishLoad (garbage);
    deliverPendingMessages();
    EXPECT_EQ (juce::StringArray ({ "preset file not loaded" }), failures);
    EXPECT_FLOAT_EQ (0.75f, rig.value ("ns"));
    EXPECT_EQ (juce::String ("sea"), rig.bar().getPresetNameLabel().getText());

    const auto before = filesInFolder();
    rig.bar().finishSave (rig.dataFolder.getChildFile ("notes.txt/kit"));
    deliverPendingMessages();
    EXPECT_EQ (juce::StringArray ({ "preset file not loaded", "preset file not saved" }), failures);
    EXPECT_FLOAT_EQ (0.75f, rig.value ("ns"));
    EXPECT_EQ (juce::String ("sea"), rig.bar().getPresetNameLabel().getText());
    EXPECT_EQ (before, filesInFolder());
    EXPECT_EQ (4, presetList().getSelectedId());

    // An entry whose file has gone is ignored without a message.
    rig.dataFolder.getChildFile ("a.tvp").deleteFile();
    choose (2);
    EXPECT_FLOAT_EQ (0.75f, rig.value ("ns"));
    EXPECT_EQ (2u, (size_t) failures.size());
}

// Catches a load through the dialog that the list then overrides by loading
// the entry it shows.
TEST_F (PresetBarTest, LoadThroughTheDialogKeepsTheFileLoaded)
{
    choose (3); // "bee"
    rig.bar().finishLoad (rig.dataFolder.getChildFile ("sub/x.tvp"));
    deliverPendingMessages();
    EXPECT_FLOAT_EQ (0.6f, rig.value ("ns"));
    EXPECT_EQ (juce::String ("deep"), rig.bar().getPresetNameLabel().getText());
    EXPECT_EQ (3, presetList().getSelectedId());

    rig.set ("ns", 0.75f);
    rig.bar().finishLoad (juce::File()); // cancelled
    deliverPendingMessages();
    EXPECT_FLOAT_EQ (0.75f, rig.value ("ns"));
    EXPECT_EQ (juce::String ("deep"), rig.bar().getPresetNameLabel().getText());
}

TEST_F (PresetBarTest, VersionLineCarriesTheBuildDate)
{
    const auto text = rig.bar().getVersionLabel().getText();
    const auto built = juce::Time::getCompilationDate();
    EXPECT_EQ ("Version: 0.98 - build date: " + juce::String (built.getDayOfMonth()) + " " + built.getMonthName (true) + " "
                   + juce::String (built.getYear()) + " ",
               text);
    EXPECT_EQ (juce::Rectangle<int> (570, 14, 278, 16), rig.bar().getVersionLabel().getBounds());
}

} // namespace
} // namespace tavrelin::test
