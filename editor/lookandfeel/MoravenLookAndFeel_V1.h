/*
 * Declares the application's look-and-feel on LookAndFeel_V3. It holds a nested nine-colour
 * ColourScheme, keeps the current scheme and the scaled knob picture, and overrides the
 * framework's drawing hooks, grouped by widget. Callers pick a scheme from the static getters or
 * build their own and pass it to setColourScheme, which rewrites the framework colour ids. The
 * framework then calls the overrides while painting. Paint code outside the class, such as the
 * title-bar button, reads the scheme back through getCurrentColourScheme. Instances cannot be
 * copied.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrelin
{

// The system's look-and-feel: nine scheme colours mapped onto the framework's
// colour ids, the knob picture, and the drawing of every window the
// application shows.
class MoravenLookAndFeel_V1 : public juce::LookAndFeel_V3
{
public:
    // A value type of nine colours, compared colour by colour. It has no default constructor, so
    // every holder must supply a scheme when it is built.
    class ColourScheme
    {
    public:
        // A fixed underlying type, so that any int, negative ones included,
        // is a valid value to ask getUIColour about.
        enum UIColour : int
        {
            // Starting at 0 with consecutive values makes each enumerator the palette index of its
            // colour.
            windowBackground = 0,
            widgetBackground,
            menuBackground,
            outline,
            defaultText,
            defaultFill,
            highlightedText,
            highlightedFill,
            menuText,

            // Counts the colours and sizes palette. Both constructors and applyColourScheme list
            // every colour, so a new entry before this one needs matching changes there.
            numColours
        };

        // Parameters follow the enum order. The uint32 overload takes packed ARGB values.
        ColourScheme (juce::Colour windowBackground, juce::Colour widgetBackground, juce::Colour menuBackground,
                      juce::Colour outline, juce::Colour defaultText, juce::Colour defaultFill,
                      juce::Colour highlightedText, juce::Colour highlightedFill, juce::Colour menuText) noexcept;
        ColourScheme (juce::uint32 windowBackground, juce::uint32 widgetBackground, juce::uint32 menuBackground,
                      juce::uint32 outline, juce::uint32 defaultText, juce::uint32 defaultFill,
                      juce::uint32 highlightedText, juce::uint32 highlightedFill, juce::uint32 menuText) noexcept;

        // Returns transparent black for an index outside 0..numColours-1.
        juce::Colour getUIColour (UIColour index) const noexcept;

        bool operator== (const ColourScheme& other) const noexcept;
        bool operator!= (const ColourScheme& other) const noexcept;

    private:
        // Indexed by UIColour.
        juce::Colour palette[numColours];
    };

    MoravenLookAndFeel_V1();
    ~MoravenLookAndFeel_V1() override;

    // Static, so a scheme can be built without an instance. Neither getter changes the current
    // scheme.
    static ColourScheme getDefaultColourScheme();
    static ColourScheme getPanelColourScheme();

    // The way to switch schemes at run time: stores the scheme, then applies it.
    void setColourScheme (const ColourScheme& newScheme);
    // Public, so the held scheme can be re-applied, which also reloads the knob picture.
    void applyColourScheme();

    // The reference stays valid while this object lives, but its colours change at the next
    // setColourScheme.
    const ColourScheme& getCurrentColourScheme() const noexcept { return currentColourScheme; }
    // Same lifetime rule. The image may be null, as noted at knobImage.
    const juce::Image& getKnobImage() const noexcept { return knobImage; }

private:
    // The scheme last applied; the drawing code reads its scheme colours here.
    ColourScheme currentColourScheme;
    // The knob picture at 120 x 120, drawn under every rotary knob; null when
    // the embedded picture cannot be decoded.
    juce::Image knobImage;

public:
    // Sliders and knobs
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    void drawPointer (juce::Graphics&, float x, float y, float diameter, const juce::Colour&, int direction);
    // The drawing tests draw knobs the way a picture that failed to decode leaves them.
    friend struct KnobPictureSwap;

    // Combo boxes and tooltips
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Document window
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                        int titleBarW, int titleBarH,
                                        juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    // Buttons and toggles
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Alert windows
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // Progress bars and property panels
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    bool isProgressBarOpaque (juce::ProgressBar&) override;
    void drawLinearProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                                const juce::String& textToShow);
    void drawCircularProgressBar (juce::Graphics&, juce::ProgressBar&, const juce::String& progressText);

    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen,
                                         int width, int height) override;
    void drawPropertyComponentBackground (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent&) override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;

    void drawConcertinaPanelHeader (juce::Graphics&, const juce::Rectangle<int>& area, bool isMouseOver,
                                    bool isMouseDown, juce::ConcertinaPanel&, juce::Component& panel) override;

    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar,
                                          bool isMouseOver, bool isMouseDragging) override;

    // Methods that keep the framework's drawing
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    // Used as the width of scrollbars drawn with this look-and-feel, which drawScrollbar insets by
    // 1 pixel.
    int getDefaultScrollbarWidth() override;
    // Returns a shape fitted to height * 2 by height. drawPopupMenuItem asks for height 1 and
    // rescales it.
    juce::Path getTickShape (float height) override;
    juce::Path getCrossShape (float height) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    // textColour may be null, meaning the menu's own text colour.
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // Sets both out-parameters on every path, separators included.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void paintToolbarBackground (juce::Graphics&, int width, int height, juce::Toolbar&) override;
    void paintToolbarButtonLabel (juce::Graphics&, int x, int y, int width, int height, const juce::String& text,
                                  juce::ToolbarItemComponent&) override;

    // level is a fraction: 1 lights all seven blocks, and values outside 0..1 light none or all.
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

private:
    // Copying is disabled, and JUCE's leak detector counts instances in debug builds.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoravenLookAndFeel_V1)
};

} // namespace tavrelin
