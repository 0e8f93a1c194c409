#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tavrelin
{

class TavrelinAudioProcessor;

// The preset bar: the name of the preset last loaded or saved, the preset
// files of the data folder, "load" and "save" with their file dialogs, and
// the version line.
class TopSection : public juce::Component
{
public:
    explicit TopSection (TavrelinAudioProcessor& processor);
    ~TopSection() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Where the two dialogs continue; an empty file means the user cancelled.
    void finishLoad (const juce::File& chosen);
    void finishSave (const juce::File& chosen);

    // The entry text, and the preset name, of a preset file: its name after
    // the last separator, without the last extension unless the name starts
    // with that dot.
    static juce::String presetNameFromPath (const juce::String& fullPath);
    static juce::String buildVersionText();

    // For tests: what the bar holds behind its list, and the two labels,
    // which carry no name to be found by.
    const juce::Array<juce::File>& getPresetPaths() const noexcept { return presetPaths; }
    int getSelectedPresetId() const noexcept { return selectedPresetId; }
    juce::Label& getPresetNameLabel() const noexcept { return *presetNameLabel; }
    juce::Label& getVersionLabel() const noexcept { return *versionLabel; }

private:
    void loadSelectedPreset();
    void choosePresetToLoad();
    void choosePresetToSave();
    void rebuildPresetList();
    void refreshPresetName();
    void savePreset (const juce::File& file);
    void showFailure (const juce::String& message);

    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> loadButton;
    std::unique_ptr<juce::Label> presetNameLabel;
    std::unique_ptr<juce::Label> lastLoadedLabel;
    std::unique_ptr<juce::Label> filesLabel;
    std::unique_ptr<juce::ComboBox> presetList;
    juce::Array<juce::File> presetPaths;
    int selectedPresetId = -1;
    std::unique_ptr<juce::Label> versionLabel;
    TavrelinAudioProcessor& processor;
    // The open dialog; it must live until its callback has run.
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopSection)
};

} // namespace tavrelin
