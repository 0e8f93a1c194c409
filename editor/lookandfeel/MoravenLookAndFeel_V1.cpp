/*
 * Implements the nine-colour scheme type and how the look-and-feel applies a scheme. The
 * constructor starts from the default scheme and applies it; setColourScheme stores a new scheme
 * and applies it again. applyColourScheme expands the nine colours, some with alpha, brightness or
 * contrast changes, into a table of framework colour ids, writes each with setColour, and reloads
 * the knob picture. Drawing code reads either those ids through findColour or the stored scheme
 * through getCurrentColourScheme. The two agree only while every scheme change goes through
 * setColourScheme or applyColourScheme.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

#include <EditorAssets.h>

namespace tavrelin
{

using UIColour = MoravenLookAndFeel_V1::ColourScheme::UIColour;

// Stores the colours in UIColour order, so the parameter order must match the enum: palette[0] is
// windowBackground and palette[8] is menuText.
MoravenLookAndFeel_V1::ColourScheme::ColourScheme (juce::Colour windowBackground, juce::Colour widgetBackground,
                                                   juce::Colour menuBackground, juce::Colour outline,
                                                   juce::Colour defaultText, juce::Colour defaultFill,
                                                   juce::Colour highlightedText, juce::Colour highlightedFill,
                                                   juce::Colour menuText) noexcept
    : palette { windowBackground, widgetBackground, menuBackground, outline, defaultText,
                defaultFill, highlightedText, highlightedFill, menuText }
{
}

// Each uint32 is a packed ARGB value with alpha in the top byte, so values starting 0xff are
// opaque. The body only delegates, so both constructors fill palette the same way.
MoravenLookAndFeel_V1::ColourScheme::ColourScheme (juce::uint32 windowBackground, juce::uint32 widgetBackground,
                                                   juce::uint32 menuBackground, juce::uint32 outline,
                                                   juce::uint32 defaultText, juce::uint32 defaultFill,
                                                   juce::uint32 highlightedText, juce::uint32 highlightedFill,
                                                   juce::uint32 menuText) noexcept
    : ColourScheme (juce::Colour (windowBackground), juce::Colour (widgetBackground), juce::Colour (menuBackground),
                    juce::Colour (outline), juce::Colour (defaultText), juce::Colour (defaultFill),
                    juce::Colour (highlightedText), juce::Colour (highlightedFill), juce::Colour (menuText))
{
}

juce::Colour MoravenLookAndFeel_V1::ColourScheme::getUIColour (UIColour index) const noexcept
{
    // An index outside 0..numColours-1, such as -1 or numColours itself, gives fully transparent
    // black instead of reading outside palette.
    if (index < 0 || index >= numColours)
        return juce::Colour (0x00000000);
    return palette[index];
}

bool MoravenLookAndFeel_V1::ColourScheme::operator== (const ColourScheme& other) const noexcept
{
    // Compares packed ARGB values, so two schemes are equal only when all nine colours match
    // exactly, alpha included. The first mismatch returns at once.
    for (int i = 0; i < numColours; ++i)
        if (palette[i].getARGB() != other.palette[i].getARGB())
            return false;
    return true;
}

bool MoravenLookAndFeel_V1::ColourScheme::operator!= (const ColourScheme& other) const noexcept
{
    // Defined as the negation of operator==, so the two can never disagree.
    return ! operator== (other);
}

// ColourScheme has no default constructor, so the member is built in the initialiser list.
// applyColourScheme then writes the colour ids and loads the knob picture, so a new instance can
// draw at once.
MoravenLookAndFeel_V1::MoravenLookAndFeel_V1()
    : currentColourScheme (getDefaultColourScheme())
{
    applyColourScheme();
}

MoravenLookAndFeel_V1::~MoravenLookAndFeel_V1() = default;

MoravenLookAndFeel_V1::ColourScheme MoravenLookAndFeel_V1::getDefaultColourScheme()
{
    // Values follow the ColourScheme constructor order: window background, widget background, menu
    // background, outline, default text, default fill, highlighted text, highlighted fill, menu
    // text.
    return { 0xff323e44, 0xff222222, 0xff323e44, 0xff8e989b, 0xffffffff,
             0xff42a2c8, 0xffffffff, 0xff181f22, 0xffffffff };
}

MoravenLookAndFeel_V1::ColourScheme MoravenLookAndFeel_V1::getPanelColourScheme()
{
    // Same order as the default scheme. Its widget background has alpha 0xaa, so anything filled
    // with it is partly see-through.
    return { 0xffff5050, 0xaa111111, 0xff2c414c, 0xff222222, 0xffffffee,
             0xff427278, 0xff000000, 0xffffffaa, 0xffffffff };
}

void MoravenLookAndFeel_V1::setColourScheme (const ColourScheme& newScheme)
{
    // Assigning the scheme alone would leave the colour ids and the knob picture stale, so the
    // apply step must follow.
    currentColourScheme = newScheme;
    applyColourScheme();
}

void MoravenLookAndFeel_V1::applyColourScheme()
{
    // Reads from currentColourScheme, so the scheme must be stored first. Calling this directly
    // re-applies the scheme already held.
    const auto scheme = [this] (UIColour c) { return currentColourScheme.getUIColour (c); };
    // Fully transparent, for ids whose fill should not show.
    const juce::Colour transparent (0x00000000);

    // Each scheme colour is read once here, and the table derives the variants. For example, text
    // highlights use defaultFill at 40% alpha and the toolbar background uses widgetBackground at
    // 40%.
    const auto windowBackground = scheme (UIColour::windowBackground);
    const auto widgetBackground = scheme (UIColour::widgetBackground);
    const auto menuBackground = scheme (UIColour::menuBackground);
    const auto outline = scheme (UIColour::outline);
    const auto defaultText = scheme (UIColour::defaultText);
    const auto defaultFill = scheme (UIColour::defaultFill);
    const auto highlightedText = scheme (UIColour::highlightedText);
    const auto highlightedFill = scheme (UIColour::highlightedFill);
    const auto menuText = scheme (UIColour::menuText);

    // Ids of classes outside juce_gui_basics are written as numbers, so that
    // this file needs no further module.
    const std::pair<int, juce::Colour> table[] = {
        { juce::TextButton::buttonColourId, widgetBackground },
        { juce::TextButton::buttonOnColourId, highlightedFill },
        { juce::TextButton::textColourOnId, highlightedText },
        { juce::TextButton::textColourOffId, defaultText },

        { juce::ToggleButton::textColourId, defaultText },
        { juce::ToggleButton::tickColourId, defaultText },
        { juce::ToggleButton::tickDisabledColourId, defaultText.withAlpha (0.5f) },

        { juce::TextEditor::backgroundColourId, widgetBackground },
        { juce::TextEditor::textColourId, defaultText },
        { juce::TextEditor::highlightColourId, defaultFill.withAlpha (0.4f) },
        { juce::TextEditor::highlightedTextColourId, highlightedText },
        { juce::TextEditor::outlineColourId, outline },
        { juce::TextEditor::focusedOutlineColourId, outline },
        { juce::TextEditor::shadowColourId, transparent },

        { juce::CaretComponent::caretColourId, defaultFill },

        { juce::Label::backgroundColourId, transparent },
        { juce::Label::textColourId, defaultText },
        { juce::Label::outlineColourId, transparent },
        { juce::Label::textWhenEditingColourId, defaultText },

        { juce::ScrollBar::backgroundColourId, transparent },
        { juce::ScrollBar::thumbColourId, defaultFill },
        { juce::ScrollBar::trackColourId, transparent },

        { juce::TreeView::linesColourId, transparent },
        { juce::TreeView::backgroundColourId, transparent },
        { juce::TreeView::dragAndDropIndicatorColourId, outline },
        { juce::TreeView::selectedItemBackgroundColourId, transparent },
        { juce::TreeView::oddItemsColourId, transparent },
        { juce::TreeView::evenItemsColourId, transparent },

        { juce::PopupMenu::backgroundColourId, menuBackground },
        { juce::PopupMenu::textColourId, menuText },
        { juce::PopupMenu::headerTextColourId, menuText },
        { juce::PopupMenu::highlightedTextColourId, highlightedText },
        { juce::PopupMenu::highlightedBackgroundColourId, highlightedFill },

        { juce::ComboBox::buttonColourId, outline },
        { juce::ComboBox::outlineColourId, outline },
        { juce::ComboBox::textColourId, defaultText },
        { juce::ComboBox::backgroundColourId, widgetBackground },
        { juce::ComboBox::arrowColourId, defaultText },
        { juce::ComboBox::focusedOutlineColourId, outline },

        { juce::PropertyComponent::backgroundColourId, widgetBackground },
        { juce::PropertyComponent::labelTextColourId, defaultText },

        { juce::TextPropertyComponent::backgroundColourId, widgetBackground },
        { juce::TextPropertyComponent::textColourId, defaultText },
        { juce::TextPropertyComponent::outlineColourId, outline },

        { juce::BooleanPropertyComponent::backgroundColourId, widgetBackground },
        { juce::BooleanPropertyComponent::outlineColourId, outline },

        { juce::ListBox::backgroundColourId, widgetBackground },
        { juce::ListBox::outlineColourId, outline },
        { juce::ListBox::textColourId, defaultText },

        { juce::Slider::backgroundColourId, widgetBackground },
        { juce::Slider::thumbColourId, defaultFill },
        { juce::Slider::trackColourId, highlightedFill },
        { juce::Slider::rotarySliderFillColourId, highlightedFill },
        { juce::Slider::rotarySliderOutlineColourId, widgetBackground },
        { juce::Slider::textBoxTextColourId, defaultText },
        { juce::Slider::textBoxBackgroundColourId, widgetBackground.withAlpha (0.0f) },
        { juce::Slider::textBoxHighlightColourId, defaultFill.withAlpha (0.4f) },
        { juce::Slider::textBoxOutlineColourId, outline },

        { juce::ResizableWindow::backgroundColourId, windowBackground },

        { juce::DocumentWindow::textColourId, defaultText },

        { juce::AlertWindow::backgroundColourId, widgetBackground },
        { juce::AlertWindow::textColourId, defaultText },
        { juce::AlertWindow::outlineColourId, outline },

        { juce::ProgressBar::backgroundColourId, widgetBackground },
        { juce::ProgressBar::foregroundColourId, highlightedFill },

        { juce::TooltipWindow::backgroundColourId, highlightedFill },
        { juce::TooltipWindow::textColourId, highlightedText },
        { juce::TooltipWindow::outlineColourId, transparent },

        { juce::TabbedComponent::backgroundColourId, transparent },
        { juce::TabbedComponent::outlineColourId, outline },

        { juce::TabbedButtonBar::tabOutlineColourId, outline.withAlpha (0.5f) },
        { juce::TabbedButtonBar::frontOutlineColourId, outline },

        { juce::Toolbar::backgroundColourId, widgetBackground.withAlpha (0.4f) },
        { juce::Toolbar::separatorColourId, outline },
        { juce::Toolbar::buttonMouseOverBackgroundColourId, widgetBackground.contrasting (0.2f) },
        { juce::Toolbar::buttonMouseDownBackgroundColourId, widgetBackground.contrasting (0.5f) },
        { juce::Toolbar::labelTextColourId, defaultText },
        { juce::Toolbar::editingModeOutlineColourId, outline },

        { juce::DrawableButton::textColourId, defaultText },
        { juce::DrawableButton::textColourOnId, highlightedText },
        { juce::DrawableButton::backgroundColourId, transparent },
        { juce::DrawableButton::backgroundOnColourId, highlightedFill },

        { juce::HyperlinkButton::textColourId, defaultText.interpolatedWith (juce::Colour (0xff0000ff), 0.4f) },

        { juce::GroupComponent::outlineColourId, outline },
        { juce::GroupComponent::textColourId, defaultText },

        { juce::BubbleComponent::backgroundColourId, widgetBackground },
        { juce::BubbleComponent::outlineColourId, outline },

        { juce::DirectoryContentsDisplayComponent::highlightColourId, highlightedFill },
        { juce::DirectoryContentsDisplayComponent::textColourId, menuText },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, highlightedText },

        { 0x1000440 /* LassoComponent::lassoFillColourId */, defaultFill },
        { 0x1000441 /* LassoComponent::lassoOutlineColourId */, outline },

        { 0x1005000 /* MidiKeyboardComponent::whiteNoteColourId */, juce::Colour (0xffffffff) },
        { 0x1005001 /* MidiKeyboardComponent::blackNoteColourId */, juce::Colour (0xff000000) },
        { 0x1005002 /* MidiKeyboardComponent::keySeparatorLineColourId */, juce::Colour (0x66000000) },
        { 0x1005003 /* MidiKeyboardComponent::mouseOverKeyOverlayColourId */, juce::Colour (0x80ffff00) },
        { 0x1005004 /* MidiKeyboardComponent::keyDownOverlayColourId */, juce::Colour (0xffb6b600) },
        { 0x1005005 /* MidiKeyboardComponent::textLabelColourId */, juce::Colour (0xff000000) },
        { 0x1005006 /* MidiKeyboardComponent::shadowColourId */, juce::Colour (0xffd3d3d3) },

        { 0x1004500 /* CodeEditorComponent::backgroundColourId */, widgetBackground },
        { 0x1004502 /* CodeEditorComponent::highlightColourId */, defaultFill.withAlpha (0.4f) },
        { 0x1004503 /* CodeEditorComponent::defaultTextColourId */, defaultText },
        { 0x1004504 /* CodeEditorComponent::lineNumberBackgroundId */, highlightedFill.withAlpha (0.5f) },
        { 0x1004505 /* CodeEditorComponent::lineNumberTextId */, defaultFill },

        { 0x1007000 /* ColourSelector::backgroundColourId */, widgetBackground },
        { 0x1007001 /* ColourSelector::labelTextColourId */, defaultText },

        { 0x100ad00 /* KeyMappingEditorComponent::backgroundColourId */, widgetBackground },
        { 0x100ad01 /* KeyMappingEditorComponent::textColourId */, defaultText },

        { juce::FileSearchPathListComponent::backgroundColourId, menuBackground },

        { juce::FileChooserDialogBox::titleTextColourId, defaultText },

        { juce::SidePanel::backgroundColour, widgetBackground },
        { juce::SidePanel::titleTextColour, defaultText },
        { juce::SidePanel::shadowBaseColour, widgetBackground.darker (0.4f) },
        { juce::SidePanel::dismissButtonNormalColour, defaultFill },
        { juce::SidePanel::dismissButtonOverColour, defaultFill.darker (0.4f) },
        { juce::SidePanel::dismissButtonDownColour, defaultFill.brighter (0.4f) },

        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, menuBackground },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, menuText },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, menuText },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, menuBackground },
        { juce::FileBrowserComponent::filenameBoxTextColourId, menuText },
    };

    // Entries are written in table order, so if an id appeared twice the later entry would win.
    // Ids not in the table are left as they were.
    for (const auto& [id, colour] : table)
        setColour (id, colour);

    // The image cache keys the decoded picture by the data's address, so a
    // second scheme change reuses it and only the rescale is repeated.
    knobImage = juce::ImageCache::getFromMemory (EditorAssets::knob_png, EditorAssets::knob_pngSize)
                    .rescaled (120, 120, juce::Graphics::highResamplingQuality);
}

} // namespace tavrelin
