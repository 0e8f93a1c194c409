#include "editor/presetbar/TopSection.h"

#include "editor/EditorStyle.h"
#include "processor/TavrelinAudioProcessor.h"

namespace tavrelin
{

namespace
{
const juce::String presetPattern { "*.tvp" };

// Whether a file name has an extension by the entry rule: a dot after its
// first character.
bool hasExtension (const juce::String& fileName) { return fileName.lastIndexOfChar ('.') > 0; }

// The list and the open dialog both take the extension in any letter case.
bool isPresetFileName (const juce::String& fileName) { return fileName.matchesWildcard (presetPattern, true); }
} // namespace

TopSection::TopSection (TavrelinAudioProcessor& owner)
    : processor (owner)
{
    lastLoadedLabel = std::make_unique<juce::Label>();
    lastLoadedLabel->setBounds (32, 69, 88, 25);
    addAndMakeVisible (*lastLoadedLabel);
    lastLoadedLabel->setText ("Last loaded: ", juce::dontSendNotification);
    lastLoadedLabel->setColour (juce::Label::textColourId, editorColours::lastLoadedText);

    presetNameLabel = std::make_unique<juce::Label>();
    presetNameLabel->setBounds (120, 69, 238, 25);
    addAndMakeVisible (*presetNameLabel);
    lastLoadedLabel->setColour (juce::Label::backgroundColourId, editorColours::presetLabelBackground);
    presetNameLabel->setColour (juce::Label::backgroundColourId, editorColours::presetLabelBackground);
    presetNameLabel->setText (processor.presetName, juce::dontSendNotification);

    const int nameRight = presetNameLabel->getRight();
    saveButton = std::make_unique<juce::TextButton> ("save");
    saveButton->setButtonText ("save");
    saveButton->setBounds (nameRight + 2, 69, 54, 25);
    addAndMakeVisible (*saveButton);
    loadButton = std::make_unique<juce::TextButton> ("load");
    loadButton->setButtonText ("load");
    loadButton->setBounds (nameRight + 56, 69, 54, 25);
    addAndMakeVisible (*loadButton);
    saveButton->onClick = [this] { choosePresetToSave(); };
    loadButton->onClick = [this] { choosePresetToLoad(); };

    filesLabel = std::make_unique<juce::Label>();
    filesLabel->setBounds (32, 44, 88, 25);
    addAndMakeVisible (*filesLabel);
    filesLabel->setText ("Files in folder: ", juce::dontSendNotification);

    presetList = std::make_unique<juce::ComboBox> ("presets");
    presetList->setBounds (120, 44, 238, 25);
    rebuildPresetList();
    addAndMakeVisible (*presetList);
    presetList->onChange = [this] { loadSelectedPreset(); };

    versionLabel = std::make_unique<juce::Label>();
    versionLabel->setBounds (570, 14, 278, 16);
    juce::Font versionFont;
    versionFont.setSizeAndStyle (16.0f, "plain", 1.0f, 0.1f);
    versionLabel->setFont (versionFont);
    versionLabel->setText (buildVersionText(), juce::dontSendNotification);
    addAndMakeVisible (*versionLabel);
}

TopSection::~TopSection()
{
    // A dialog still open is closed without calling back.
    chooser.reset();
}

void TopSection::paint (juce::Graphics& g)
{
    g.fillAll (editorColours::presetBarFill);
}

void TopSection::resized() {}

juce::String TopSection::presetNameFromPath (const juce::String& fullPath)
{
    const auto fileName = fullPath.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    return hasExtension (fileName) ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
}

juce::String TopSection::buildVersionText()
{
    const auto built = juce::Time::getCompilationDate();
    const auto date = juce::String (built.getDayOfMonth()) + " " + built.getMonthName (true) + " " + juce::String (built.getYear());
    return "Version: " + juce::String ("0.98") + " - build date: " + date + " ";
}

void TopSection::rebuildPresetList()
{
    // Only the folder's own files: the same search fills the list and the
    // paths behind it. Sorted by name, as the original platform lists them.
    // The extension in any letter case, as the open dialog shows them.
    presetPaths.clearQuick();
    for (const auto& file : juce::File::getCurrentWorkingDirectory().findChildFiles (juce::File::findFiles, false))
        if (isPresetFileName (file.getFileName()))
            presetPaths.add (file);
    std::sort (presetPaths.begin(), presetPaths.end(), [] (const juce::File& a, const juce::File& b)
    {
        const int order = a.getFileName().compareIgnoreCase (b.getFileName());
        return order != 0 ? order < 0 : a.getFileName().compare (b.getFileName()) < 0;
    });

    for (int k = 1; k <= presetPaths.size(); ++k)
    {
        const auto text = presetNameFromPath (presetPaths.getReference (k - 1).getFullPathName());
        if (text.isNotEmpty())
            presetList->addItem (text, k);
    }
}

void TopSection::refreshPresetName()
{
    presetNameLabel->setText (processor.presetName, juce::dontSendNotification);
}

void TopSection::loadSelectedPreset()
{
    selectedPresetId = presetList->getSelectedId();

    const int index = selectedPresetId - 1;
    if (! juce::isPositiveAndBelow (index, presetPaths.size()))
        return;
    const auto file = presetPaths.getReference (index);
    if (file.getFullPathName().isEmpty() || file.isDirectory() || ! file.exists())
        return;

    if (! processor.loadPresetFile (file.getFullPathName()))
        showFailure ("preset file not loaded");
    refreshPresetName();
}

void TopSection::choosePresetToLoad()
{
    chooser = std::make_unique<juce::FileChooser> ("Choose a tvp file", juce::File::getCurrentWorkingDirectory(), presetPattern, true);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& fc) { finishLoad (fc.getResult()); });
}

void TopSection::finishLoad (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    if (! processor.loadPresetFile (chosen.getFullPathName()))
        showFailure ("preset file not loaded");
    refreshPresetName();

    // The list keeps showing the entry last chosen, but must not load it over
    // the file just loaded.
    if (selectedPresetId != -1)
        presetList->setSelectedId (selectedPresetId, juce::dontSendNotification);
}

void TopSection::choosePresetToSave()
{
    chooser = std::make_unique<juce::FileChooser> ("Name a tvp file", juce::File::getCurrentWorkingDirectory(), presetPattern, true);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [this] (const juce::FileChooser& fc) { finishSave (fc.getResult()); });
}

void TopSection::finishSave (const juce::File& chosen)
{
    // A cancelled dialog writes nothing and reloads nothing: the user's
    // changes since the last load stay.
    if (chosen == juce::File())
    {
        refreshPresetName();
        return;
    }

    // A name without the preset extension ("groove", "kick v1.2") would give
    // a file that neither the list nor the open dialog shows.
    if (isPresetFileName (chosen.getFileName()))
    {
        savePreset (chosen);
        return;
    }
    const auto file = chosen.getSiblingFile (chosen.getFileName() + ".tvp");
    if (! file.exists())
    {
        savePreset (file);
        return;
    }

    // The dialog warned about the name typed, not about the file it becomes;
    // this asks what that dialog asks.
    Question replaceIt { "File already exists",
                         "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
                         "Overwrite", "Cancel" };
    replaceIt.onAnswer = [safeThis = juce::Component::SafePointer<TopSection> (this), file] (bool replace)
    {
        if (safeThis == nullptr)
            return;
        if (replace)
            safeThis->savePreset (file);
        else
            safeThis->refreshPresetName();
    };
    processor.getDialogs().ask (std::move (replaceIt));
}

void TopSection::showFailure (const juce::String& message)
{
    processor.getDialogs().report ({ "message", message });
}

void TopSection::savePreset (const juce::File& file)
{
    const bool saved = processor.savePresetFile (file.getFullPathName(), presetNameFromPath (file.getFullPathName()));
    if (! saved)
        showFailure ("preset file not saved");
    refreshPresetName();
    if (! saved)
        return;

    presetList->clear (juce::dontSendNotification);
    rebuildPresetList();

    // Only the file just written may be selected: its reload changes nothing,
    // while another file of the same name would replace the user's values.
    for (int k = presetPaths.size(); k >= 1; --k)
    {
        if (presetPaths.getReference (k - 1) == file && presetList->indexOfItemId (k) >= 0)
        {
            presetList->setSelectedId (k, juce::sendNotificationAsync);
            break;
        }
    }
}

} // namespace tavrelin
